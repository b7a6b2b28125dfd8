// Which dropped files each page takes, and where a drag nobody takes goes.

#include "base/failure.h"
#include "common/filedrag.h"
#include "common/scripteddialogs.h"
#include "editors/flashpage.h"
#include "project/projectdocument.h"
#include "editors/filedrops.h"
#include "imaging/pictureformatregistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

namespace {

// Maps a page name from the table to its rule; any other name gives the video rule.
FileDropRule ruleNamed(const QString& name)
{
    if (name == QLatin1String("pictures"))
        return FileDropRule::pictures(PictureFormatRegistry::instance());
    if (name == QLatin1String("music"))
        return FileDropRule::music();
    if (name == QLatin1String("flash"))
        return FileDropRule::flashMovie();
    return FileDropRule::video();
}

// A window behind the page that takes every drag, as the main window takes a project.
class WindowBehind : public QWidget {
public:
    // Accepts every drag and counts drops, so a test can tell whether a drag the page refused fell
    // through to this parent.
    WindowBehind() { setAcceptDrops(true); }
    int drops = 0;

protected:
    // Accepting the enter event is what lets Qt deliver the drop that follows.
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        ++drops;
        event->acceptProposedAction();
    }
};

} // namespace

class tst_FileDrops : public QObject {
    Q_OBJECT
private slots:
    void pagesTakeTheirFilesInDropOrder_data();
    void pagesTakeTheirFilesInDropOrder();
    void dragsThePageRefusesGoToTheWindowBehind();
    void picturesFollowTheRegistry();
    void droppedProjectIsFound();
    void namesWithALineBreakAreRefused();

private:
    QTemporaryDir m_dir;
};

void tst_FileDrops::pagesTakeTheirFilesInDropOrder_data()
{
    // Entries are names in a fresh folder ("name/" is a folder there) or remote addresses.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("taken");

    // The case of the extension does not matter. gif, txt, files without an extension, folders,
    // remote addresses and projects are all skipped, while tga and pcx are taken.
    QTest::newRow("pictures: order kept, other files, folders and addresses skipped")
        << "pictures" << QStringList{"c.JPG",    "notes.txt",   "a.png", "https://example.org/x.jpg",
                                     "anim.gif", "noextension", "b.tga", "pictures.jpg/",
                                     "trip.gld", "scan.pcx"}
        << QStringList{"c.JPG", "a.png", "b.tga", "scan.pcx"};
    QTest::newRow("pictures: a project alone is not a picture")
        << "pictures" << QStringList{"trip.gld"} << QStringList{};
    QTest::newRow("music: mid, mp3 and wav in any case, in order")
        << "music"
        << QStringList{"One.MP3", "notes.txt", "été two.mid", "https://example.org/x.wav", "three.wav", "song.ogg"}
        << QStringList{"One.MP3", "été two.mid", "three.wav"};
    QTest::newRow("music: folders and projects skipped")
        << "music" << QStringList{"tunes.mp3/", "trip.gld"} << QStringList{};
    // Only the first movie is kept, even when more follow. "c.swf.txt" fails because its last
    // suffix is txt.
    QTest::newRow("flash: the first movie only")
        << "flash" << QStringList{"notes.txt", "Intro.SWF", "second.swf"} << QStringList{"Intro.SWF"};
    QTest::newRow("flash: pictures and clips are not movies")
        << "flash" << QStringList{"a.avi", "b.jpg", "c.swf.txt"} << QStringList{};
    QTest::newRow("video: the first clip only")
        << "video" << QStringList{"x.swf", "movies.avi/", "My Clip.AVI", "b.avi"} << QStringList{"My Clip.AVI"};
    QTest::newRow("video: a remote clip is not taken")
        << "video" << QStringList{"https://example.org/c.avi"} << QStringList{};
}

void tst_FileDrops::pagesTakeTheirFilesInDropOrder()
{
    QFETCH(QString, page);
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, taken);
    QTemporaryDir dir;
    QList<QUrl> urls;
    // Only folders are actually created here. The other files never exist, so the rules decide by
    // name, plus by the folder test for directories.
    for (const QString& entry : dropped) {
        if (entry.startsWith(QLatin1String("https:"))) {
            urls << QUrl(entry);
            continue;
        }
        // Folders are made on disk so the rule can see them as directories. The trailing slash is
        // dropped before the URL is built, so the rule gets an ordinary path.
        if (entry.endsWith(QLatin1Char('/')))
            QVERIFY(QDir(dir.path()).mkdir(entry.chopped(1)));
        urls << QUrl::fromLocalFile(dir.filePath(entry.endsWith(QLatin1Char('/')) ? entry.chopped(1) : entry));
    }
    QStringList expected;
    for (const QString& name : taken)
        expected << dir.filePath(name);

    // Taken files come back as local paths in drop order.
    QCOMPARE(ruleNamed(page).filesIn(urls), expected);

    // The same decision when the files arrive as a drag on a page.
    WindowBehind window;
    // The page is a child of the window, so a drag the page refuses can reach the window.
    auto* target = new QWidget(&window);
    QStringList received;
    // The callback receives exactly the paths the rule took from the drop.
    takeFileDrops(
        target, ruleNamed(page), [&](const QStringList& files) { received += files; }, "test drop");
    const test::FileDrag drag = test::dragFiles(target, urls);
    QVERIFY(drag.entered && drag.dropped);
    QCOMPARE(received, expected);
    QCOMPARE(window.drops, expected.isEmpty() ? 1 : 0); // what the page refuses reaches the window
}

void tst_FileDrops::dragsThePageRefusesGoToTheWindowBehind()
{
    const QList<QUrl> music{QUrl::fromLocalFile("/m/a.mid")};
    const QList<QUrl> project{QUrl::fromLocalFile("/p/trip.gld")};

    // Alone, the page refuses what it does not take.
    QWidget alone;
    takeFileDrops(
        &alone, FileDropRule::music(), [](const QStringList&) {}, "test drop");
    // A page with no parent refuses the enter event for a project, because the music rule does not
    // take it.
    QCOMPARE(test::dragFiles(&alone, project).entered, false);

    // A failure while taking ends that drop only; the next one is taken.
    WindowBehind window;
    auto* page = new QWidget(&window);
    int attempts = 0;
    QStringList received;
    takeFileDrops(
        page, FileDropRule::music(),
        [&](const QStringList& files) {
            // Only the first call throws. The drop still counts as done and does not fall through
            // to the window, and the second drop is delivered normally.
            if (++attempts == 1)
                throw Failure(QStringLiteral("cannot take"));
            received += files;
        },
        "test drop");
    QVERIFY(test::dragFiles(page, music).dropped);
    QVERIFY(received.isEmpty());
    QVERIFY(test::dragFiles(page, music).dropped);
    QCOMPARE(received, QStringList{"/m/a.mid"});
    QCOMPARE(window.drops, 0);
}

void tst_FileDrops::picturesFollowTheRegistry()
{
    // Formats registered after the rule was made count: the rule asks the registry at each drop.
    PictureFormatRegistry registry;
    const FileDropRule rule = FileDropRule::pictures(registry);
    const QList<QUrl> urls{QUrl::fromLocalFile("/p/a.qoi")};
    QCOMPARE(rule.filesIn(urls), QStringList{});
    // The decoder is never called here; registering the qoi extension is enough for the rule to
    // take the file.
    registry.registerFormat(QStringLiteral("qoi"), QStringLiteral("Quite OK picture"),
                            [](const QByteArray&, QSize) { return QImage(); });
    QCOMPARE(rule.filesIn(urls), QStringList{"/p/a.qoi"});
}

void tst_FileDrops::droppedProjectIsFound()
{
    QTemporaryDir dir;
    QFile project(dir.filePath("Trip.GLD"));
    QVERIFY(project.open(QIODevice::WriteOnly));
    project.close();
    // A project named with an upper-case extension is found among other files and returned as its
    // own path.
    QCOMPARE(droppedProjectFile({QUrl::fromLocalFile("/p/a.jpg"), QUrl::fromLocalFile(project.fileName())}),
             project.fileName());
    // A project path that does not exist on disk is not returned.
    QCOMPARE(droppedProjectFile({QUrl::fromLocalFile(dir.filePath("missing.gld"))}), QString());
    QCOMPARE(droppedProjectFile({QUrl::fromLocalFile("/p/a.jpg")}), QString());
}

// A line break in a stored name would shift every later line of the project
// file; such files are refused on every way in, with their names shown.
void tst_FileDrops::namesWithALineBreakAreRefused()
{
    // Records every message shown and answers file dialogs from a queue, so no real dialog opens.
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("two\nlines.jpg"));
    const QString fine = dir.filePath(QStringLiteral("fine.jpg"));
    // Each QFile closes when the loop body ends, leaving empty files on disk.
    for (const QString& path : {broken, fine}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The warning shows the line break as the two characters backslash and n.
    const QStringList expectedWarning{
        QStringLiteral("A file whose name holds a line break cannot be part of a project:"),
        dir.filePath(QStringLiteral("two\\nlines.jpg")), QStringLiteral("Please rename it and add it again.")};

    // The U+2028 file is never created, so it is refused by name alone. One call gives one warning
    // even with only one refused name.
    QCOMPARE(storablePaths(nullptr, {fine, dir.filePath(QStringLiteral("sep\u2028arator.jpg"))}), QStringList{fine});
    QCOMPARE(dialogs.messages.size(), 1);
    dialogs.messages.clear();

    // Dropped with a good one: the good one is taken.
    WindowBehind window;
    auto* target = new QWidget(&window);
    QStringList received;
    takeFileDrops(
        target, FileDropRule::pictures(PictureFormatRegistry::instance()),
        [&](const QStringList& files) { received += files; }, "test drop");
    // The broken and good files are dropped together: the good one is taken and one warning is
    // shown.
    QVERIFY(test::dragFiles(target, {QUrl::fromLocalFile(broken), QUrl::fromLocalFile(fine)}).dropped);
    QCOMPARE(received, QStringList{fine});
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].kind, QStringLiteral("warning"));
    QCOMPARE(dialogs.messages[0].lines, expectedWarning);

    // Chosen in an open dialog: the page keeps what it had.
    ProjectDocument document = ProjectDocument::atProgramStart();
    FlashPage page(document);
    const QString movie = dir.filePath(QStringLiteral("a\nmovie.swf"));
    dialogs.fileAnswers << movie;
    // The queued answer is the name with a line break, so the page refuses it and FlashMovie stays
    // empty.
    page.SeSkinButton1Click();
    QCOMPARE(document.FlashMovie, QString());
    QCOMPARE(dialogs.messages.size(), 2);
    QCOMPARE(dialogs.messages[1].lines.at(1), dir.filePath(QStringLiteral("a\\nmovie.swf")));
}

int main(int argc, char* argv[])
{
    // Drags and pages need a QApplication. The formats are registered into the shared registry
    // that the pictures rule reads.
    QApplication app(argc, argv);
    registerMainWindowFormats(PictureFormatRegistry::instance());
    tst_FileDrops test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filedrops.moc"
