// The Flash page without a player: the information box comes from the
// movie's header, the settings are bound to the document, and the try-out
// buttons do nothing without a movie.

#include "common/filedrag.h"
#include "common/scripteddialogs.h"
#include "common/swffixtures.h"
#include "editors/flashpage.h"
#include "platform/flashplayer.h"
#include "swf/swfwriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

class TestFlashPage : public QObject {
    Q_OBJECT

private slots:
    // Runs before every slot, giving it a fresh document and page. The player search folder is
    // never created, so no Flash player can load.
    void init();
    void openDescribesTheMovie_data();
    void openDescribesTheMovie();
    void cancelKeepsTheBox();
    void droppedMovieOpensLikeOpen();
    void closeEmptiesTheBoxAndDisablesTryOut();
    void settingsFollowTheDocument();
    void documentReplacedDescribesAnExistingMovie();
    void brokenInstallationIsReportedOnce();
    void kilobyteFigureRoundsHalfToEven_data();
    void kilobyteFigureRoundsHalfToEven();

private:
    // Shared by all slots, so fixtures of the same name are overwritten between tests.
    QTemporaryDir m_dir;
    ProjectDocument m_document;
    std::unique_ptr<FlashPage> m_page;
};

void TestFlashPage::init()
{
    // No backend here: the page must describe movies without one.
    FlashPlayerLibrary::setSearchFolders({m_dir.filePath(QStringLiteral("no-flashplayer"))});
    m_document = ProjectDocument::atProgramStart();
    m_page = std::make_unique<FlashPage>(m_document);
}

void TestFlashPage::openDescribesTheMovie_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("tail"); // the lines after the path

    SwfMovieOptions movieOptions;
    movieOptions.frames = 37;
    movieOptions.version = 8;
    // The plain movie is small, so its size line is computed here with qRound. The zlib row uses
    // kilobyteFigure.
    const QByteArray plain = writeSwfMovie(movieOptions);
    movieOptions.compression = SwfMovieOptions::Compression::Zlib;
    movieOptions.frames = 1200;
    movieOptions.version = 9;
    QByteArray large = writeSwfMovie(movieOptions);
    QTest::newRow("plain movie") << plain
                                 << QStringList{QStringLiteral("File size: %1 Kb.").arg(qRound(plain.size() / 1024.0)),
                                                "Frames number: 37", "Flash version: 8"};
    QTest::newRow("zlib movie") << large
                                << QStringList{QStringLiteral("File size: %1 Kb.").arg(kilobyteFigure(large.size())),
                                               "Frames number: 1200", "Flash version: 9"};
    // Not a movie: the action ends after the size line.
    QTest::newRow("1536 bytes of text") << QByteArray(1536, 'x') << QStringList{"File size: 2 Kb."};
    // 512 bytes is 0.5 Kb, which rounds half to even to 0.
    QTest::newRow("512 bytes of text") << QByteArray(512, 'x') << QStringList{"File size: 0 Kb."};
    // Forty bytes cut from a real movie give a size line only; the header is not described.
    QTest::newRow("cut movie") << plain.left(40) << QStringList{"File size: 0 Kb."};
}

void TestFlashPage::openDescribesTheMovie()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, tail);
    test::ScriptedDialogs dialogs;
    const QString path = test::writeFixture(m_dir.path(), QStringLiteral("Intro.SWF"), bytes);
    // The scripted dialog returns this path for the open request that the next click makes.
    dialogs.fileAnswers << path;
    m_page->SeSkinButton1Click();
    QCOMPARE(dialogs.openRequests.size(), 1);
    QCOMPARE(dialogs.openRequests[0].title, QStringLiteral("Open Shockwave File"));
    QCOMPARE(dialogs.openRequests[0].filter, QStringLiteral("Flash Shockwave File (*.swf)"));
    QCOMPARE(m_page->infoLines(), QStringList{path} + tail);
    QCOMPARE(m_document.FlashMovie, path); // case kept
    // Describing the movie reads only its header and does not load the player.
    QVERIFY(!FlashPlayerLibrary::isLoaded());
    QVERIFY(dialogs.messages.isEmpty());
}

void TestFlashPage::cancelKeepsTheBox()
{
    test::ScriptedDialogs dialogs;
    const QString path = test::writeFixture(m_dir.path(), QStringLiteral("a.swf"), writeSwfMovie(SwfMovieOptions{}));
    // The empty second answer acts as a cancel, leaving the box and the document as they were.
    dialogs.fileAnswers << path << QString();
    m_page->SeSkinButton1Click();
    const QStringList before = m_page->infoLines();
    m_page->SeSkinButton1Click();
    QCOMPARE(m_page->infoLines(), before);
    QCOMPARE(m_document.FlashMovie, path);
}

void TestFlashPage::droppedMovieOpensLikeOpen()
{
    SwfMovieOptions movieOptions;
    movieOptions.frames = 12;
    const QString first = test::writeMovieFixture(m_dir.path(), QStringLiteral("Dropped.SWF"), movieOptions);
    const QString second = test::writeMovieFixture(m_dir.path(), QStringLiteral("second.swf"), movieOptions);
    // notes.txt is skipped and the first movie is opened; second.swf is ignored.
    const test::FileDrag drag = test::dragFiles(
        m_page.get(),
        {QUrl::fromLocalFile(m_dir.filePath("notes.txt")), QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    QVERIFY(drag.dropped);
    QCOMPARE(m_page->infoLines().value(0), first);
    // Index 1 is the size line and index 2 the frame count.
    QCOMPARE(m_page->infoLines().value(2), QStringLiteral("Frames number: 12"));
    QCOMPARE(m_document.FlashMovie, first);

    // Without a movie in it, the drag is not the page's and the movie stays.
    QVERIFY(!test::dragFiles(m_page.get(), {QUrl::fromLocalFile(m_dir.filePath("clip.avi"))}).entered);
    QCOMPARE(m_document.FlashMovie, first);
}

void TestFlashPage::closeEmptiesTheBoxAndDisablesTryOut()
{
    test::ScriptedDialogs dialogs;
    test::RecordingShell shell;
    dialogs.fileAnswers << test::writeFixture(m_dir.path(), QStringLiteral("a.swf"), writeSwfMovie(SwfMovieOptions{}));
    m_page->SeSkinButton1Click();
    // Button 2 closes the movie. Buttons 3 to 6 then do nothing without a movie, and stopTryOut
    // with no preview running is harmless.
    m_page->SeSkinButton2Click();
    QVERIFY(m_page->infoLines().isEmpty());
    QVERIFY(m_document.FlashMovie.isEmpty());
    m_page->SeSkinButton3Click();
    m_page->SeSkinButton4Click();
    m_page->SeSkinButton5Click();
    m_page->SeSkinButton6Click();
    m_page->stopTryOut(); // a preview starts
    QVERIFY(shell.calls.isEmpty());
    QVERIFY(dialogs.messages.isEmpty()); // no player was even looked for
    QVERIFY(!m_page->previewPlayer());

    // Edit with a movie: "edit" (its viewer, never run as a program) on the file, in its folder.
    dialogs.fileAnswers << test::writeFixture(m_dir.path(), QStringLiteral("b.swf"), writeSwfMovie(SwfMovieOptions{}));
    m_page->SeSkinButton1Click();
    m_page->SeSkinButton3Click();
    QCOMPARE(shell.calls.size(), 1);
    // The shell is asked to "edit" the movie, with the movie's own folder as the working folder.
    QCOMPARE(shell.calls[0].verb, QStringLiteral("edit"));
    QCOMPARE(shell.calls[0].target, m_dir.filePath(QStringLiteral("b.swf")));
    QCOMPARE(shell.calls[0].workingFolder, m_dir.path());
}

void TestFlashPage::settingsFollowTheDocument()
{
    auto* loop = m_page->findChild<QCheckBox*>(QStringLiteral("flashLoop"));
    auto* menu = m_page->findChild<QCheckBox*>(QStringLiteral("flashMenu"));
    auto* quality = m_page->findChild<QComboBox*>(QStringLiteral("flashQuality"));
    QVERIFY(loop && menu && quality);
    QVERIFY(loop->isChecked() && menu->isChecked());
    QCOMPARE(quality->currentIndex(), 0);
    QCOMPARE(quality->count(), 2);

    // Clicks write through to the document at once.
    loop->click();
    menu->click();
    quality->setCurrentIndex(1);
    QVERIFY(!m_document.FlashLoop);
    QVERIFY(!m_document.FlashMenu);
    QCOMPARE(m_document.FlashQualityIndex, 1);

    m_document.FlashLoop = true;
    m_document.FlashQualityIndex = 7; // past the end: the last entry
    // Reloading from the document moves the controls to match it. An out-of-range quality selects
    // the last entry.
    m_page->documentReplaced();
    QVERIFY(loop->isChecked());
    QCOMPARE(quality->currentIndex(), 1);
    QCOMPARE(m_document.FlashQualityIndex, 7); // loading does not write back
}

void TestFlashPage::documentReplacedDescribesAnExistingMovie()
{
    SwfMovieOptions movieOptions;
    movieOptions.frames = 12;
    m_document.FlashMovie = test::writeFixture(m_dir.path(), QStringLiteral("stored.swf"), writeSwfMovie(movieOptions));
    m_page->documentReplaced();
    // An existing movie gives four lines: path, size, frames and version.
    QCOMPARE(m_page->infoLines().size(), 4);
    QCOMPARE(m_page->infoLines().at(2), QStringLiteral("Frames number: 12"));

    m_document.FlashMovie = QStringLiteral("C:\\Movies\\gone.swf");
    m_page->documentReplaced();
    // A movie missing on disk shows only its path, and the stored path is kept.
    QCOMPARE(m_page->infoLines(), QStringList{QStringLiteral("C:\\Movies\\gone.swf")});
    QCOMPARE(m_document.FlashMovie, QStringLiteral("C:\\Movies\\gone.swf"));

    m_document.FlashMovie.clear();
    m_page->documentReplaced();
    QVERIFY(m_page->infoLines().isEmpty());
}

void TestFlashPage::brokenInstallationIsReportedOnce()
{
    test::ScriptedDialogs dialogs;
    dialogs.fileAnswers << test::writeFixture(m_dir.path(), QStringLiteral("a.swf"), writeSwfMovie(SwfMovieOptions{}));
    m_page->SeSkinButton1Click();
    // Button 4 with a movie looks for the player, finds none, and warns with the searched folder
    // in the text.
    m_page->SeSkinButton4Click();
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].kind, QStringLiteral("warning"));
    QVERIFY(dialogs.messages[0].lines.join(' ').contains(QStringLiteral("not installed correctly")));
    QVERIFY(dialogs.messages[0].lines.join(' ').contains(QStringLiteral("no-flashplayer")));
    // Later attempts with buttons 4 and 6 give no new message, so the failure is reported once per
    // page.
    m_page->SeSkinButton4Click();
    m_page->SeSkinButton6Click();
    QCOMPARE(dialogs.messages.size(), 1);
    // The page goes on working.
    QCOMPARE(m_page->infoLines().size(), 4);
}

void TestFlashPage::kilobyteFigureRoundsHalfToEven_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("figure");
    QTest::newRow("0") << qint64(0) << qint64(0);
    QTest::newRow("512 is half: even 0") << qint64(512) << qint64(0);
    QTest::newRow("513") << qint64(513) << qint64(1);
    // 1536 bytes is 1.5 Kb, which rounds to 2; 2560 bytes is 2.5 Kb, which also rounds to 2
    // because halves go to the even figure.
    QTest::newRow("1536 is one and a half: even 2") << qint64(1536) << qint64(2);
    QTest::newRow("2560 is two and a half: even 2") << qint64(2560) << qint64(2);
    // 3221225472 bytes gives 3145728, checking that sizes beyond 32 bits are handled.
    QTest::newRow("3 GB") << qint64(3) * 1024 * 1024 * 1024 << qint64(3) * 1024 * 1024;
}

void TestFlashPage::kilobyteFigureRoundsHalfToEven()
{
    QFETCH(qint64, bytes);
    QFETCH(qint64, figure);
    QCOMPARE(kilobyteFigure(bytes), figure);
}

// Creates a QApplication, because the page is a widget.
QTEST_MAIN(TestFlashPage)
#include "tst_flashpage.moc"
