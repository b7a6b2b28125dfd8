// The product's promise, without a window of ours: a project becomes one
// installer; installed per user, its saver runs with "/s"; uninstalled, it
// leaves nothing. Uses the assembled ProgramFolder (program, tool, compiler).
#include "project/projectfile.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

namespace {

struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class EndToEnd {
public:
    EndToEnd()
    {
        m_environment.insert("HOME", home());
        m_environment.insert("XDG_DATA_HOME", dataHome());
        m_environment.insert("XDG_CONFIG_HOME", m_root.filePath("home/.config"));
        QDir().mkpath(dataHome());
    }
    QString home() const { return m_root.filePath("home"); }
    QString dataHome() const { return m_root.filePath("home/.local/share"); }
    QString path(const QString& name) const { return m_root.filePath(name); }

    Result run(const QString& program, const QStringList& arguments, int timeout = 120000)
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.setWorkingDirectory(m_root.path());
        process.start(program, arguments);
        Result result;
        if (!process.waitForFinished(timeout)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }
    QProcessEnvironment environment() const { return m_environment; }

private:
    QTemporaryDir m_root;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
};

QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

class tst_DistributeEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void slideShowFromProjectToUninstall();
};

void tst_DistributeEndToEnd::slideShowFromProjectToUninstall()
{
    const QString programFolder = qEnvironmentVariable("GD_PROGRAM_FOLDER");
    EndToEnd e;
    QDir().mkpath(e.path("pictures/second"));
    ProjectDocument d = ProjectDocument::atProgramStart();
    const QList<QPair<QString, QColor>> slides{{"pictures/red.png", Qt::red}, {"pictures/second/blue.png", Qt::blue}};
    for (const auto& [name, colour] : slides) {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(colour);
        QVERIFY(picture.save(e.path(name)));
        d.Slides << e.path(name);
    }
    ProjectFile::write(e.path("show.gld"), d);

    const QString title = QStringLiteral("End \"to\" {End}");
    const Result built = e.run(programFolder + "/glimmerdeck-tool",
                               {"distribute", e.path("show.gld"), "--title", title, "--author", "Ann; Co",
                                "--website", "example.org", "--out", e.path("out")});
    QVERIFY2(built.exitCode == 0, built.err.constData());
    const QString installer = e.path("out/" + title + "_setup.exe");
    QVERIFY2(built.out.contains("_setup.exe"), built.out.constData());
    QVERIFY(QFileInfo(installer).isExecutable());
    QVERIFY(!QFileInfo::exists(programFolder + "/temp/" + title));

    const Result installed = e.run(installer, {"--silent"});
    QVERIFY2(installed.exitCode == 0, installed.err.constData());
    const QString saverFolder = e.dataHome() + "/glimmerdeck/screensavers";
    const QString saver = saverFolder + "/" + title + ".scr";
    QCOMPARE(QString::fromUtf8(installed.out).trimmed(), saver);
    QVERIFY(QFileInfo(saver).isExecutable());
    QStringList data = QDir(saverFolder + "/" + title).entryList(QDir::Files, QDir::Name);
    QCOMPARE(data, (QStringList{"blue.png", "info.dat", "info2.dat", "red.png"}));

    // The installed saver starts full screen with "/s" and shows the first
    // slide (red, stretched over the screen) from its DataFolder.
    QProcess running;
    running.setProcessEnvironment(e.environment());
    running.start(saver, {"/s"});
    QVERIFY(running.waitForStarted());
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QPoint centre = screen->geometry().center();
    const bool red = QTest::qWaitFor(
        [&] {
            const QImage shot = screen->grabWindow(0).toImage();
            const QColor colour = shot.pixelColor(centre);
            return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
        },
        15000);
    const bool stillRunning = running.state() == QProcess::Running;
    running.kill();
    running.waitForFinished();
    QVERIFY2(red, running.readAllStandardError().constData());
    QVERIFY(stillRunning);

    const Result removed = e.run(installer, {"--silent", "--uninstall"});
    QVERIFY2(removed.exitCode == 0, removed.err.constData());
    QCOMPARE(filesUnder(e.dataHome() + "/glimmerdeck"), QStringList());
    QCOMPARE(filesUnder(e.dataHome() + "/applications"), QStringList());
}

QTEST_MAIN(tst_DistributeEndToEnd)
#include "tst_distributeendtoend.moc"
