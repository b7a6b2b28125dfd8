// The Flash players' rules that need no backend: the mouse tolerance, the
// installed movie path, and an installed saver whose backend is missing.

#include "platform/flashplayer.h"
#include "playback/flashmovie.h"
#include "playback/flashshow.h"
#include "playback/savershowhost.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

namespace {

// Returns the player of the host's show; the static_cast holds only because every host in this
// file is built with a FlashShow, and the pointer is null when the backend could not load.
FlashPlayer* playerOf(const SaverShowHost& host)
{
    return static_cast<FlashShow&>(host.show()).player();
}

} // namespace

class TestFlashMovie : public QObject {
    Q_OBJECT

private slots:
    void cursorLeftStart_data();
    void cursorLeftStart();
    void installedMoviePath_data();
    void installedMoviePath();
    void saverWithoutBackendSaysSoAndStillEnds();
};

// The start is always (100, 100). The cursor counts as still there while each axis has moved at
// most 15 px and as gone at 16. The diagonal row shows the offset is judged axis by axis: (112,
// 112) lies about 17 px away in a straight line, yet it has not left.
void TestFlashMovie::cursorLeftStart_data()
{
    QTest::addColumn<QPoint>("now");
    QTest::addColumn<bool>("left");
    QTest::newRow("still") << QPoint(100, 100) << false;
    QTest::newRow("15 right") << QPoint(115, 100) << false;
    QTest::newRow("16 right") << QPoint(116, 100) << true;
    QTest::newRow("15 up and 15 left") << QPoint(85, 85) << false;
    QTest::newRow("16 down") << QPoint(100, 116) << true;
    QTest::newRow("16 left") << QPoint(84, 100) << true;
    QTest::newRow("diagonal 12, 12 (17 straight, not per axis)") << QPoint(112, 112) << false;
}

void TestFlashMovie::cursorLeftStart()
{
    QFETCH(QPoint, now);
    QFETCH(bool, left);
    QCOMPARE(gd::cursorLeftStart(QPoint(100, 100), now), left);
}

// Only the file name of the stored path is kept and joined to the saver folder, whether the path
// uses backslashes, slashes or no folder at all; the name's case is kept.
void TestFlashMovie::installedMoviePath_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Windows path") << "C:\\Movies\\Intro.swf" << "/home/u/savers/Demo/Intro.swf";
    QTest::newRow("Linux path") << "/home/u/movies/intro.swf" << "/home/u/savers/Demo/intro.swf";
    QTest::newRow("bare name") << "intro.swf" << "/home/u/savers/Demo/intro.swf";
}

void TestFlashMovie::installedMoviePath()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QCOMPARE(gd::installedMoviePath(QStringLiteral("/home/u/savers/Demo"), stored), expected);
}

void TestFlashMovie::saverWithoutBackendSaysSoAndStillEnds()
{
    QTemporaryDir dir;
    // Points the search at a folder that does not exist inside an empty temporary directory, so
    // the backend cannot load.
    FlashPlayerLibrary::setSearchFolders({dir.filePath(QStringLiteral("flashplayer"))});
    QWidget window;
    window.resize(320, 240);
    // Not a preview, the mouse does not end the show and a key does; the data folder is the
    // temporary directory.
    SaverRunValues values{false, false, true, false, dir.path()};
    SaverShowHost surface(window, std::make_unique<FlashShow>(), values);
    surface.prepare(); // no message box: it would block the start-up
    window.show();
    QVERIFY(!playerOf(surface));
    auto* notice = window.findChild<QLabel*>(QStringLiteral("flashPlayerMissing"));
    QVERIFY(notice);
    QVERIFY(notice->text().contains(QStringLiteral("not installed correctly")));
    QVERIFY(notice->text().contains(dir.filePath(QStringLiteral("flashplayer"))));
    ProjectDocument document = ProjectDocument::atProgramStart();
    document.FlashMovie = QStringLiteral("movie.swf");
    // Starting with a movie but no player must still leave the window ready for Escape to end the
    // show.
    surface.start(document);
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestFlashMovie)
#include "tst_flashmovie.moc"
