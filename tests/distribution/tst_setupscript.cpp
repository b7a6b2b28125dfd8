/*
 * Checks the script text installerScriptLines writes for each saver kind, the three quoting
 * helpers, and the after-install note. Finally it compiles a written script with the ISCC binary
 * named by GD_ISCC and reads the packed file list back from the installer. Local helpers read the
 * script as the compiler would: entryKeys reduces each line to a key, and parseParameters splits a
 * parameter entry, honouring quoted values with doubled quotes. parameterNames and
 * unquoteParameter are built on parseParameters. The hostile-value tests compare keys and
 * parameter names with those of a plain script, so a value that added, dropped or renamed an entry
 * would show.
 */
#include "base/linefile.h"
#include "distribution/installerscript.h"
#include "iscc/payload.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace gd;

namespace {

// A fixed program folder keeps every expected source path in the form /opt/gd/...
const QString kProgDir = QStringLiteral("/opt/gd");

// Only the web site and e-mail vary; author, title and output folder are fixed.
DistributionRequest request(const QString& webSite = {}, const QString& eMail = {})
{
    return {QStringLiteral("Ann Smith"), webSite, eMail, QStringLiteral("Beach"), QStringLiteral("/home/ann/out")};
}

// Keys of the script's entries: a section name, a directive's key or a
// parameter entry's first name with its value, so a test can see that a
// hostile value has added or changed none.
QStringList entryKeys(const QStringList& lines)
{
    QStringList keys;
    for (const QString& line : lines) {
        // Source: and Name: lines are tested before '=' because their quoted values may hold one;
        // for example, a title "a=b" would otherwise cut the key at that sign. These lines, and
        // any other line without '=', key on the text before the first colon.
        if (line.startsWith(QLatin1Char('[')))
            keys << line;
        else if (line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1String("Source:"))
                 && !line.startsWith(QLatin1String("Name:")))
            keys << line.section(QLatin1Char('='), 0, 0);
        else
            keys << line.section(QLatin1Char(':'), 0, 0);
    }
    return keys;
}

// Splits a parameter entry ("Name: value; Name: value") as the compiler
// reads it: a quoted value runs to its closing quote, "" inside it is one
// quote. Returns the names and values, or nothing when the quoting is broken.
std::optional<QList<QPair<QString, QString>>> parseParameters(const QString& line)
{
    QList<QPair<QString, QString>> result;
    qsizetype i = 0;
    while (i < line.size()) {
        // A name runs up to the next colon; if no colon is left, the entry is broken.
        const qsizetype colon = line.indexOf(QLatin1Char(':'), i);
        if (colon < 0)
            return std::nullopt;
        const QString name = line.mid(i, colon - i).trimmed();
        i = colon + 1;
        while (i < line.size() && line.at(i) == QLatin1Char(' '))
            ++i;
        QString value;
        // A quoted value runs to its closing quote, so a ';' or ':' inside it belongs to the
        // value.
        if (i < line.size() && line.at(i) == QLatin1Char('"')) {
            ++i;
            for (;;) {
                // Reaching the end while still inside quotes means the quoting is broken.
                if (i >= line.size())
                    return std::nullopt;
                if (line.at(i) == QLatin1Char('"')) {
                    // A doubled quote is one literal quote: "a""b" reads as a"b.
                    if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += line.at(i++);
            }
            // Blanks after the closing quote are skipped, so what follows must be ';' or the end
            // of the line.
            while (i < line.size() && line.at(i) == QLatin1Char(' '))
                ++i;
        } else {
            // An unquoted value runs to the next ';' and is trimmed; without a ';' it takes the
            // rest of the line.
            const qsizetype end = line.indexOf(QLatin1Char(';'), i);
            value = line.mid(i, end < 0 ? -1 : end - i).trimmed();
            i = end < 0 ? line.size() : end;
        }
        result << qMakePair(name, value);
        if (i < line.size()) {
            // Anything other than ';' here, as in "x"y, is text after a closing quote and counts
            // as broken.
            if (line.at(i) != QLatin1Char(';'))
                return std::nullopt;
            ++i;
        }
    }
    // An empty line yields an empty list, not a failure.
    return result;
}

QStringList parameterNames(const QString& line)
{
    QStringList names;
    // Broken quoting yields no names, which then fails the caller's comparison.
    if (const auto parameters = parseParameters(line))
        for (const auto& parameter : *parameters)
            names << parameter.first;
    return names;
}

QString unquoteParameter(const QString& value)
{
    // The dummy name "V: " lets a directive value be parsed as a single parameter: "a""b" in
    // quotes comes back as a"b.
    const auto parsed = parseParameters(QStringLiteral("V: ") + value);
    // More than one parameter means a ';' outside quotes split the value; that case and broken
    // quoting both return a marker that matches no real value.
    return parsed && parsed->size() == 1 ? parsed->first().second : QStringLiteral("<broken quoting>");
}

} // namespace

class tst_SetupScript : public QObject {
    Q_OBJECT
private slots:
    void slideShowScriptInOrder();
    void optionalEntries_data();
    void optionalEntries();
    void scene3DTakesTheEngineFiles();
    void flashTakesTheFlashBackend();
    void titleWithBlankGoesUnchanged();
    void hostileValuesStayOneEntry_data();
    void hostileValuesStayOneEntry();
    void quotingRules_data();
    void quotingRules();
    void noteLines_data();
    void noteLines();
    void compiledPathsArriveUnchanged_data();
    void compiledPathsArriveUnchanged();
};

void tst_SetupScript::slideShowScriptInOrder()
{
    // The order is fixed, and the empty [INI], [Run] and [UninstallDelete] sections are still
    // written.
    const QStringList expected{
        "[Setup]",
        "OutputBaseFilename=Beach_setup",
        "OutputDir=/home/ann/out",
        "AppName=Beach",
        "AppVerName=Beach",
        "AppPublisher=Ann Smith",
        "AppPublisherURL=ann.example",
        "AppSupportURL=ann@example.org",
        "AppUpdatesURL=ann.example",
        "DefaultDirName={pf}\\Beach",
        "DisableDirPage=yes",
        "DefaultGroupName=Beach",
        "DisableProgramGroupPage=yes",
        "InfoAfterFile=/opt/gd/showafterinst.txt",
        "Compression=lzma",
        "SolidCompression=yes",
        "[Files]",
        "Source: \"/opt/gd/temp/Beach.scr\"; DestDir: \"{sys}\"; Flags: ignoreversion",
        "Source: \"/opt/gd/temp/Beach/*\"; DestDir: \"{sys}\\Beach\"; Flags: ignoreversion",
        "[INI]",
        "[Icons]",
        "Name: \"{group}\\{cm:UninstallProgram,Beach}\"; Filename: \"{uninstallexe}\"",
        "[Run]",
        "[UninstallDelete]",
    };
    QCOMPARE(installerScriptLines(SaverKind::SlideShow, request("ann.example", "ann@example.org"), kProgDir),
             expected);
    // A video saver gets exactly the slide-show script.
    QCOMPARE(installerScriptLines(SaverKind::VideoMovie, request("ann.example", "ann@example.org"), kProgDir),
             expected);
}

void tst_SetupScript::optionalEntries_data()
{
    QTest::addColumn<QString>("webSite");
    QTest::addColumn<QString>("eMail");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // A web site fills two entries (publisher and updates URL), an e-mail one (support URL); an
    // empty value drops its entries altogether.
    QTest::newRow("neither") << "" << "" << QStringList{"AppPublisher=Ann Smith"}
                             << QStringList{"AppPublisherURL", "AppSupportURL", "AppUpdatesURL"};
    QTest::newRow("e-mail only") << "" << "a@b.c" << QStringList{"AppSupportURL=a@b.c"}
                                 << QStringList{"AppPublisherURL", "AppUpdatesURL"};
    QTest::newRow("web-site only") << "w.example" << ""
                                   << QStringList{"AppPublisherURL=w.example", "AppUpdatesURL=w.example"}
                                   << QStringList{"AppSupportURL"};
}

void tst_SetupScript::optionalEntries()
{
    QFETCH(QString, webSite);
    QFETCH(QString, eMail);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const QStringList lines = installerScriptLines(SaverKind::SlideShow, request(webSite, eMail), kProgDir);
    for (const QString& line : present)
        QVERIFY2(lines.contains(line), qPrintable(line));
    for (const QString& key : absent)
        QVERIFY2(!entryKeys(lines).contains(key), qPrintable(key));
    // The fixed entries stay in place around the optional ones.
    QCOMPARE(lines.indexOf("DefaultDirName={pf}\\Beach") - lines.indexOf("AppPublisher=Ann Smith"),
             1 + int(!webSite.isEmpty()) * 2 + int(!eMail.isEmpty()));
}

void tst_SetupScript::scene3DTakesTheEngineFiles()
{
    const QStringList lines = installerScriptLines(SaverKind::Scene3D, request(), kProgDir);
    // The engine entries sit right after the saver executable, and the package folder comes last.
    const qsizetype first = lines.indexOf("Source: \"/opt/gd/temp/Beach.scr\"; DestDir: \"{sys}\"; Flags: ignoreversion");
    QVERIFY(first > 0);
    const QStringList engineEntries{
        "Source: \"/opt/gd/temp_photos/*\"; DestDir: \"{sys}\\Beach\\temp_photos\\\"; Flags: ignoreversion",
        "Source: \"/opt/gd/Profiles/*\"; DestDir: \"{sys}\\Beach\\Profiles\\\"; Flags: ignoreversion",
        "Source: \"/opt/gd/textures/*\"; DestDir: \"{sys}\\Beach\\textures\\\"; Flags: ignoreversion",
        "Source: \"/opt/gd/3dtemp.dat\"; DestDir: \"{sys}\\Beach\"; Flags: ignoreversion",
        "Source: \"/opt/gd/vantor.exe\"; DestDir: \"{sys}\\Beach\"; Flags: ignoreversion",
        "Source: \"/opt/gd/temp/Beach/*\"; DestDir: \"{sys}\\Beach\"; Flags: ignoreversion",
    };
    QCOMPARE(lines.mid(first + 1, engineEntries.size()), engineEntries);
    // Neither slide show nor Flash lines carry any of them.
    for (SaverKind kind : {SaverKind::SlideShow, SaverKind::FlashMovie, SaverKind::VideoMovie}) {
        const QString script = installerScriptLines(kind, request(), kProgDir).join('\n');
        QVERIFY(!script.contains("temp_photos") && !script.contains("vantor.exe") && !script.contains("Profiles"));
    }
}

void tst_SetupScript::flashTakesTheFlashBackend()
{
    const QStringList lines = installerScriptLines(SaverKind::FlashMovie, request(), kProgDir);
    const qsizetype at = lines.indexOf(
        "Source: \"/opt/gd/flashplayer/*\"; DestDir: \"{sys}\\Beach\\flashplayer\\\"; Flags: ignoreversion recursesubdirs");
    QVERIFY(at > 0);
    // The Flash player folder sits between the saver executable and the package folder, and only
    // its entry recurses into subfolders.
    QCOMPARE(lines.at(at - 1), "Source: \"/opt/gd/temp/Beach.scr\"; DestDir: \"{sys}\"; Flags: ignoreversion");
    QCOMPARE(lines.at(at + 1), "Source: \"/opt/gd/temp/Beach/*\"; DestDir: \"{sys}\\Beach\"; Flags: ignoreversion");
    QVERIFY(!installerScriptLines(SaverKind::Scene3D, request(), kProgDir).join('\n').contains("flashplayer"));
}

// A blank inside a value needs no quoting in either directives or parameters.
void tst_SetupScript::titleWithBlankGoesUnchanged()
{
    DistributionRequest r = request();
    r.Title = "My Saver";
    const QStringList lines = installerScriptLines(SaverKind::SlideShow, r, kProgDir);
    QVERIFY(lines.contains("OutputBaseFilename=My Saver_setup"));
    QVERIFY(lines.contains("AppName=My Saver"));
    QVERIFY(lines.contains("DefaultDirName={pf}\\My Saver"));
    QVERIFY(lines.contains("Source: \"/opt/gd/temp/My Saver.scr\"; DestDir: \"{sys}\"; Flags: ignoreversion"));
}

void tst_SetupScript::hostileValuesStayOneEntry_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("quote") << "Ann \"the\" Saver";
    QTest::newRow("leading quote") << "\"quoted\"";
    QTest::newRow("quote then flags") << "x\"; Flags: deleteafterinstall; DestDir: \"/etc";
    QTest::newRow("braces") << "{sys}{app}{{";
    QTest::newRow("closing brace and comma") << "a},{cm:x,y}";
    QTest::newRow("semicolon") << "; comment; x";
    QTest::newRow("section look-alike") << "[Run]";
    QTest::newRow("blanks at the ends") << "  padded  ";
    QTest::newRow("percent") << "100% %2c";
    QTest::newRow("non-ascii") << QString::fromUtf8("Été à Zürich ☀");
    QTest::newRow("equals") << "a=b";
}

// The reference uses Scene3D with both web site and e-mail set, so every optional and engine entry
// is present to be compared.
void tst_SetupScript::hostileValuesStayOneEntry()
{
    QFETCH(QString, value);
    const DistributionRequest plain = request("w", "e");
    const QStringList reference = entryKeys(installerScriptLines(SaverKind::Scene3D, plain, kProgDir));
    for (int field = 0; field < 4; ++field) {
        DistributionRequest r = plain;
        // The array points into r, so field 0 to 3 selects the author, web site, e-mail or title.
        QString* target[] = {&r.Author, &r.WebSite, &r.EMail, &r.Title};
        *target[field] = value;
        const QStringList lines = installerScriptLines(SaverKind::Scene3D, r, kProgDir);
        QCOMPARE(entryKeys(lines), reference);
        // Every parameter entry keeps exactly its parameters.
        for (const QString& line : lines) {
            if (line.startsWith("Source: "))
                QCOMPARE(parameterNames(line), (QStringList{"Source", "DestDir", "Flags"}));
            if (line.startsWith("Name: "))
                QCOMPARE(parameterNames(line), (QStringList{"Name", "Filename"}));
        }
        // The title reads back whole from the package entry's source.
        if (field == 3) {
            const auto package = parseParameters(lines.at(lines.indexOf("[INI]") - 1));
            QVERIFY(package);
            QString source = package->first().second;
            // Braces in a parameter are doubled, so undoing "{{" must give the title back
            // unchanged.
            QCOMPARE(source.replace("{{", "{"), "/opt/gd/temp/" + value + "/*");
        }
    }
    // The title's value reads back whole in its directive.
    DistributionRequest r = plain;
    r.Title = value;
    const QStringList lines = installerScriptLines(SaverKind::SlideShow, r, kProgDir);
    // Index 3 is AppName, after [Setup], OutputBaseFilename and OutputDir.
    QString appName = lines.at(3).mid(QStringLiteral("AppName=").size());
    // In the quoting rows below, a directive value is quoted when it holds a quote or ends in a
    // blank; otherwise it stands bare.
    if (appName.startsWith('"'))
        appName = unquoteParameter(appName);
    QCOMPARE(appName.replace("{{", "{"), value);
}

void tst_SetupScript::quotingRules_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("directive");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("constantArgument");
    // In these rows a directive value keeps braces; a parameter value is always quoted and doubles
    // '{'; a constant argument doubles '{' and writes ',', '|', '%' and '}' as %2c, %7c, %25 and
    // %7d.
    QTest::newRow("plain") << "Beach" << "Beach" << "\"Beach\"" << "Beach";
    QTest::newRow("quote") << "a\"b" << "\"a\"\"b\"" << "\"a\"\"b\"" << "a\"b";
    QTest::newRow("brace") << "{x}" << "{x}" << "\"{{x}\"" << "{{x%7d";
    QTest::newRow("blank at the end") << "x " << "\"x \"" << "\"x \"" << "x ";
    QTest::newRow("comma, bar, percent") << "a,b|c%" << "a,b|c%" << "\"a,b|c%\"" << "a%2cb%7cc%25";
}

void tst_SetupScript::quotingRules()
{
    QFETCH(QString, value);
    QFETCH(QString, directive);
    QFETCH(QString, parameter);
    QFETCH(QString, constantArgument);
    QCOMPARE(scriptDirectiveValue(value), directive);
    QCOMPARE(scriptParameterValue(value), parameter);
    QCOMPARE(scriptConstantArgument(value), constantArgument);
}

void tst_SetupScript::noteLines_data()
{
    QTest::addColumn<QString>("webSite");
    QTest::addColumn<QString>("eMail");
    QTest::addColumn<QStringList>("tail");
    QTest::newRow("both") << "w.example" << "a@b.c"
                          << QStringList{"Publisher: Ann Smith", "Web-site: w.example", "E-mail: a@b.c", ""};
    // Lines for an empty web site or e-mail are left out, and the note always ends with an empty
    // line.
    QTest::newRow("neither") << "" << "" << QStringList{"Publisher: Ann Smith", ""};
    QTest::newRow("e-mail only") << "" << "a@b.c" << QStringList{"Publisher: Ann Smith", "E-mail: a@b.c", ""};
}

void tst_SetupScript::noteLines()
{
    QFETCH(QString, webSite);
    QFETCH(QString, eMail);
    QFETCH(QStringList, tail);
    // Six fixed lines, so the author part starts at index 6.
    const QStringList head{"Installation results:", "Screensaver was successfully installed to your computer.",
                           "Select from screensaver list to preview.", "Use settings box to customize screensaver.",
                           "", "Authors information:"};
    QCOMPARE(afterInstallNoteLines(request(webSite, eMail)), head + tail);
}

void tst_SetupScript::compiledPathsArriveUnchanged_data()
{
    QTest::addColumn<SaverKind>("kind");
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("outputFolder");
    QTest::addColumn<QString>("title");
    // Backslashes, braces, blanks, '*' and '?' in the folder names and title must all reach the
    // compiler literally.
    QTest::newRow("backslashes in both folders") << SaverKind::SlideShow << "pro\\gram\\" << "out\\put" << "Beach";
    QTest::newRow("backslash in the output folder only") << SaverKind::SlideShow << "program" << "out\\put" << "Beach";
    QTest::newRow("backslash, 3D package") << SaverKind::Scene3D << "a\\b {c}" << "\\out" << "Beach";
    QTest::newRow("wildcard characters in the names") << SaverKind::SlideShow << "pro*gram?" << "out*" << "Best? *";
}

// The script as the builder writes it, compiled by ISCC.exe: every file is
// taken from exactly the folder named and the installer written into exactly
// the output folder, whatever characters their names hold.
void tst_SetupScript::compiledPathsArriveUnchanged()
{
    QFETCH(SaverKind, kind);
    QFETCH(QString, programFolder);
    QFETCH(QString, outputFolder);
    QFETCH(QString, title);
    QTemporaryDir dir;
    // Both folders sit under one temporary root so that the check below can see everything the
    // compiler created.
    const QString progdir = dir.filePath(programFolder);
    const QString outdir = dir.filePath(outputFolder);
    // Creates the parent folders and reports success only if every byte was written.
    const auto write = [](const QString& path, const QByteArray& content) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    };
    QVERIFY(write(progdir + "/temp/" + title + ".scr", "saver"));
    QVERIFY(write(progdir + "/temp/" + title + "/info.dat", "project"));
    QVERIFY(write(progdir + "/showafterinst.txt", encodeLines({"Installation results:"})));
    // The payload lists paths under "sys/" for the {sys} destination, in script order with the
    // package folder last.
    QStringList expected{"sys/" + title + ".scr", "sys/" + title + "/info.dat"};
    if (kind == SaverKind::Scene3D) {
        for (const QString& name : QStringList{"temp_photos/1.jpg", "Profiles/scene.pro", "textures/wall.jpg", "3dtemp.dat", "vantor.exe"})
            QVERIFY(write(progdir + '/' + name, name.toUtf8()));
        expected = QStringList{"sys/" + title + ".scr", "sys/" + title + "/temp_photos/1.jpg", "sys/" + title + "/Profiles/scene.pro",
                               "sys/" + title + "/textures/wall.jpg", "sys/" + title + "/3dtemp.dat",
                               "sys/" + title + "/vantor.exe", "sys/" + title + "/info.dat"};
    }
    DistributionRequest r = request();
    r.Title = title;
    r.OutputFolder = outdir;
    // The script goes where the builder stages it, temp/setup.iss under the program folder, and
    // uses the actual program folder path.
    QVERIFY(write(progdir + "/temp/setup.iss", encodeLines(installerScriptLines(kind, r, progdir))));

    QProcess iscc;
    // GD_ISCC names the compiler binary; the script path is its only argument.
    iscc.start(qEnvironmentVariable("GD_ISCC"), {progdir + "/temp/setup.iss"});
    QVERIFY(iscc.waitForFinished(60000));
    QVERIFY2(iscc.exitCode() == 0, iscc.readAllStandardError().constData());
    // Exactly there, and nowhere else.
    QFile installer(outdir + '/' + title + "_setup.exe");
    QVERIFY(installer.open(QIODevice::ReadOnly));
    // Only the two requested folders may exist under the root, so a name read with a backslash or
    // wildcard taken as something else would show up as an extra entry.
    QStringList made = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QStringList asked{programFolder, outputFolder};
    made.sort();
    asked.sort();
    QCOMPARE(made, asked);
    // Reads the packed file list and the after-install text from the compiled installer.
    const iscc::PayloadReader reader(installer);
    QStringList packed;
    for (const iscc::PayloadFile& file : reader.info().files)
        packed << file.path;
    QCOMPARE(packed, expected);
    // The note written above is packed unchanged as the after-install text.
    QCOMPARE(reader.info().infoAfter, "Installation results:");
}

QTEST_GUILESS_MAIN(tst_SetupScript)
#include "tst_setupscript.moc"
