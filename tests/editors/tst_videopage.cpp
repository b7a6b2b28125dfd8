/*
 * Tests for the editor's video page. Each test gets a fresh ProjectDocument, a ScriptedMediaPlayer
 * owned by an EditorMediaPlayer, scripted dialogs and a recording shell. It then drives the page
 * through its buttons, a simulated file drag or documentReplaced. It checks the document's
 * VideoFile and VideoLoop, the lines of the page's info block, and the calls the player and shell
 * recorded. An answer for the open dialog is queued in fileAnswers before the click that needs it.
 */
#include "editors/editormediaplayer.h"
#include "editors/videopage.h"

#include "common/filedrag.h"
#include "common/mediafixtures.h"
#include "common/scripteddialogs.h"
#include "common/scriptedmediaplayer.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;
using namespace gd::test;

class tst_VideoPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void kilobyteFigureRoundsHalvesToEven_data();
    void kilobyteFigureRoundsHalvesToEven();
    void openShowsTheInformationBlock();
    void cancelLeavesEverything();
    void droppedClipOpensLikeOpen();
    void unplayableClipStopsAfterTheSizeLine();
    void missingFileKeepsOnlyThePath();
    void closeEmptiesAndLaterButtonsDoNothing();
    void playShowsThePictureInThePreviewPane();
    void openedProjectRebuildsTheBlock();

private:
    QTemporaryDir m_dir;
    // Full path of the shared clip; set once in initTestCase and reused by every test.
    QString m_clip;
    ProjectDocument m_document;
    // Non-owning pointer to the player handed to m_media in init, kept so tests can still script
    // and inspect it after ownership moves.
    ScriptedMediaPlayer* m_player = nullptr;
    std::unique_ptr<EditorMediaPlayer> m_media;
    std::unique_ptr<VideoPage> m_page;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<RecordingShell> m_shell;
};

void tst_VideoPage::initTestCase()
{
    // The clip is renamed to a name with a blank and an upper-case extension, so the tests can
    // check that the path is stored exactly as given.
    m_clip = m_dir.filePath("My Clip.AVI");
    // The 50 passed here is the frame count that openShowsTheInformationBlock expects on the info
    // block's third line.
    QVERIFY(makeAvi(m_dir.filePath("clip.avi"), 50, 160, 120));
    QVERIFY(QFile::rename(m_dir.filePath("clip.avi"), m_clip));
}

void tst_VideoPage::cleanup()
{
    // Dialogs and shell deregister themselves: the old ones go before new ones come.
    m_page.reset();
    m_dialogs.reset();
    m_shell.reset();
}

void tst_VideoPage::init()
{
    // Resetting the document keeps a VideoFile or music list set by one test from leaking into the
    // next.
    m_document = ProjectDocument::atProgramStart();
    auto player = std::make_unique<ScriptedMediaPlayer>();
    m_player = player.get();
    // The raw m_player stays valid only as long as m_media owns the player. Replacing m_media is
    // safe here because cleanup has already destroyed the page that referred to the old one.
    m_media = std::make_unique<EditorMediaPlayer>(std::move(player));
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_shell = std::make_unique<RecordingShell>();
    // The page is built on references to m_document and *m_media, so both must outlive it; cleanup
    // resets the page first.
    m_page = std::make_unique<VideoPage>(m_document, *m_media);
    m_page->show();
}

void tst_VideoPage::kilobyteFigureRoundsHalvesToEven_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("figure");
    // The figure is bytes / 1024 rounded with halves to even: 1536 / 1024 = 1.5 gives 2, while
    // 2560 / 1024 = 2.5 also gives 2.
    QTest::newRow("1536 bytes: half, to even 2") << qint64(1536) << qint64(2);
    QTest::newRow("2560 bytes: half, to even 2") << qint64(2560) << qint64(2);
    // 512 / 1024 = 0.5 rounds to the even 0. 513 is just over the half and goes up to 1, and 1535
    // is just under 1.5 and goes down to 1.
    QTest::newRow("512 bytes: half, to even 0") << qint64(512) << qint64(0);
    QTest::newRow("513 bytes: up") << qint64(513) << qint64(1);
    QTest::newRow("1535 bytes: down") << qint64(1535) << qint64(1);
    QTest::newRow("empty") << qint64(0) << qint64(0);
}

void tst_VideoPage::kilobyteFigureRoundsHalvesToEven()
{
    QFETCH(qint64, bytes);
    QTEST(kilobyteFigure(bytes), "figure");
}

void tst_VideoPage::openShowsTheInformationBlock()
{
    // A music file is open in the player as a try-out, so the test can see that opening a video
    // closes it first.
    m_document.MusicFiles = {"a.mid"};
    m_player->setFileName("a.mid");
    m_player->open();
    // The queued answer is what the scripted open dialog returns when the button is clicked.
    m_dialogs->fileAnswers << m_clip;
    m_page->openButton->click();

    QCOMPARE(m_player->status(), MediaPlayer::Status::Closed); // the try-out ended first
    QCOMPARE(m_dialogs->openRequests.first().title, QStringLiteral("Open Video File"));
    QCOMPARE(m_document.VideoFile, m_clip); // case kept
    const QStringList lines = m_page->infoBlock->toPlainText().split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], m_clip);
    QCOMPARE(lines[1], QStringLiteral("File size: %1 Kb.").arg(kilobyteFigure(QFileInfo(m_clip).size())));
    QCOMPARE(lines[2], QStringLiteral("Frames number: 50"));
    QVERIFY(lines[3].startsWith(QStringLiteral("File length: ")));
    // mid(13) skips the 13 characters of "File length: ", and section takes the number before the
    // next blank. That millisecond value must lie within 40 of 2000.
    QVERIFY2(qAbs(lines[3].mid(13).section(' ', 0, 0).toInt() - 2000) <= 40, qPrintable(lines[3]));
    // Either minute:second form is accepted because the measured length may fall on either side of
    // 2000 ms.
    QVERIFY2(lines[3].endsWith(QStringLiteral(" ms (0:02)")) || lines[3].endsWith(QStringLiteral(" ms (0:01)")),
             qPrintable(lines[3]));
}

void tst_VideoPage::cancelLeavesEverything()
{
    m_document.VideoFile = m_clip;
    // documentReplaced rebuilds the page from the document, as it does after a project is opened.
    m_page->documentReplaced();
    const QString before = m_page->infoBlock->toPlainText();
    // No answer is queued this time, which this test treats as the dialog being cancelled.
    m_page->openButton->click();
    QCOMPARE(m_page->infoBlock->toPlainText(), before);
    QCOMPARE(m_document.VideoFile, m_clip);
}

void tst_VideoPage::droppedClipOpensLikeOpen()
{
    m_player->setFileName("a.mid");
    m_player->open();
    // Of the three dropped URLs, the clip is the middle one, and the expected result is that clip
    // rather than the later second.avi. No dialog is involved.
    const test::FileDrag drag = test::dragFiles(m_page.get(), {QUrl::fromLocalFile(m_dir.filePath("intro.swf")),
                                                               QUrl::fromLocalFile(m_clip),
                                                               QUrl::fromLocalFile(m_dir.filePath("second.avi"))});
    QVERIFY(drag.dropped);
    QCOMPARE(m_player->status(), MediaPlayer::Status::Closed); // the try-out ended first
    QCOMPARE(m_document.VideoFile, m_clip);
    const QStringList lines = m_page->infoBlock->toPlainText().split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[2], QStringLiteral("Frames number: 50"));
    QVERIFY(m_dialogs->openRequests.isEmpty());

    // Without a clip in it, the drag is not the page's and the clip stays.
    QVERIFY(!test::dragFiles(m_page.get(), {QUrl::fromLocalFile(m_dir.filePath("intro.swf"))}).entered);
    QCOMPARE(m_document.VideoFile, m_clip);
}

void tst_VideoPage::unplayableClipStopsAfterTheSizeLine()
{
    const QString forged = m_dir.filePath("forged.avi");
    // 1536 bytes of filler are no playable video. The block keeps the path and the size line (1536
    // rounds half-to-even to 2 Kb), but has no frame or length lines.
    QVERIFY(writeBytes(forged, QByteArray(1536, 'x')));
    m_dialogs->fileAnswers << forged;
    m_page->openButton->click();
    QCOMPARE(m_page->infoBlock->toPlainText(), forged + QStringLiteral("\nFile size: 2 Kb."));
}

void tst_VideoPage::missingFileKeepsOnlyThePath()
{
    const QString missing = m_dir.filePath("typed but missing.avi");
    m_dialogs->fileAnswers << missing;
    m_page->openButton->click();
    // A path that does not exist still becomes the document's VideoFile, but the block shows only
    // the path.
    QCOMPARE(m_page->infoBlock->toPlainText(), missing);
    QCOMPARE(m_document.VideoFile, missing);
}

void tst_VideoPage::closeEmptiesAndLaterButtonsDoNothing()
{
    m_document.VideoFile = m_clip;
    m_page->documentReplaced();
    m_page->playButton->click();
    m_page->closeButton->click();
    QVERIFY(m_document.VideoFile.isEmpty());
    QVERIFY(m_page->infoBlock->toPlainText().isEmpty());
    QCOMPARE(m_player->status(), MediaPlayer::Status::Closed);
    // Clearing the record leaves only what the four buttons below cause, and with no file every
    // one of them must cause nothing.
    m_player->calls.clear();
    for (QPushButton* button : {m_page->playButton, m_page->stopButton, m_page->restartButton, m_page->editButton})
        button->click();
    QVERIFY(m_player->calls.isEmpty());
    QVERIFY(m_shell->calls.isEmpty());
}

void tst_VideoPage::playShowsThePictureInThePreviewPane()
{
    m_document.VideoFile = m_clip;
    m_page->documentReplaced();
    m_page->playButton->click();
    QCOMPARE(m_player->fileName(), m_clip);
    QVERIFY(m_player->isPlaying());
    m_page->restartButton->click();
    // Restart shows up as the last three recorded calls: close, a reopen of the same clip, then
    // play.
    QCOMPARE(m_player->calls.mid(m_player->calls.size() - 3),
             (QStringList{"close", "open " + m_clip, "play"}));
    m_page->stopButton->click();
    QCOMPARE(m_player->status(), MediaPlayer::Status::Closed);
    // Even an executable clip (a 0777 mount) goes to its viewer, never runs.
    QFile(m_clip).setPermissions(QFile(m_clip).permissions() | QFile::ExeOwner | QFile::ExeUser);
    // Edit goes through the shell with verb "edit" and the clip's own folder as working folder, so
    // the executable bit set above does not lead to running it.
    m_page->editButton->click();
    QCOMPARE(m_shell->calls.size(), 1);
    QCOMPARE(m_shell->calls.first().verb, QStringLiteral("edit"));
    QCOMPARE(m_shell->calls.first().target, m_clip);
    QCOMPARE(m_shell->calls.first().workingFolder, QFileInfo(m_clip).absolutePath());
}

void tst_VideoPage::openedProjectRebuildsTheBlock()
{
    m_document.VideoFile = m_clip;
    m_document.VideoLoop = false;
    m_page->documentReplaced();
    // A readable clip gives the same four lines as opening it by the button.
    QCOMPARE(m_page->infoBlock->toPlainText().split('\n').size(), 4);
    QVERIFY(!m_page->loopBox->isChecked());
    // Clicking the loop box writes straight into the document's VideoLoop.
    m_page->loopBox->click();
    QVERIFY(m_document.VideoLoop);

    // A project naming a file that is gone rebuilds the block with the path alone.
    m_document.VideoFile = m_dir.filePath("gone.avi");
    m_page->documentReplaced();
    QCOMPARE(m_page->infoBlock->toPlainText(), m_document.VideoFile);
}

QTEST_MAIN(tst_VideoPage)
#include "tst_videopage.moc"
