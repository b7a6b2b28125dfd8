/*
 * Drives the music page as a user would: the Add, Delete, Up and Down buttons, file drops, Play
 * and Stop with the progress panel, and the restart box, checking the document after each step.
 * For every test function, init builds a program-start document, a ScriptedMediaPlayer wrapped in
 * an EditorMediaPlayer, scripted dialogs and then the page. m_player keeps a raw pointer to the
 * scripted player, so tests can set track lengths and unopenable files and read its calls and
 * status. Tests that need a preset list write the document first and then call documentReplaced.
 */
#include "editors/editormediaplayer.h"
#include "editors/musicpage.h"
#include "editors/videopage.h"

#include "common/filedrag.h"
#include "common/mediafixtures.h"
#include "common/scripteddialogs.h"
#include "common/scriptedmediaplayer.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace gd;
using namespace gd::test;

namespace {

// Collects the row texts from top to bottom, so comparing them with a document list checks order
// as well as content.
QStringList listTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

class tst_MusicPage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addAppendsEveryChosenFileInOrderWithCaseKept();
    void deleteAndMoveFollowTheSelectionRules();
    void dropTakesOnlyMusicFiles();
    void dropWithoutMusicIsLeftToTheWindow();
    void playShowsProgressAndStopHidesIt();
    void playAndStopNeedASelection();
    void unplayableFileLeavesThePanelAtZero();
    void addWhilePlayingSilencesButKeepsThePanel();
    void videoAndMusicShareOnePlayer();
    void newDocumentRefreshesListAndSetting();
    void restartSettingIsTheDocumentField();

private:
    ProjectDocument m_document;
    // Points into the player that m_media owns after the move in init, so it is usable only while
    // m_media lives.
    ScriptedMediaPlayer* m_player = nullptr;
    std::unique_ptr<EditorMediaPlayer> m_media;
    std::unique_ptr<MusicPage> m_page;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void tst_MusicPage::init()
{
    m_document = ProjectDocument::atProgramStart();
    auto player = std::make_unique<ScriptedMediaPlayer>();
    m_player = player.get();
    m_media = std::make_unique<EditorMediaPlayer>(std::move(player));
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_page = std::make_unique<MusicPage>(m_document, *m_media);
    m_page->show();
}

void tst_MusicPage::cleanup()
{
    // Resets in reverse of construction order, so the page goes before the media player it was
    // built over.
    m_page.reset();
    m_dialogs.reset();
    m_media.reset();
}

void tst_MusicPage::addAppendsEveryChosenFileInOrderWithCaseKept()
{
    // One answer per click: two names joined by a newline, as a multiple choice comes back, then
    // one name, then an empty answer for a cancelled dialog.
    m_dialogs->fileAnswers << "/Music/Theme.MID\n/Music/b.mp3" << "/Music/c.wav" << "";
    m_page->addButton->click();
    m_page->mu->setCurrentRow(1);
    m_page->addButton->click();
    m_page->addButton->click(); // cancelled
    QCOMPARE(m_document.MusicFiles, (QStringList{"/Music/Theme.MID", "/Music/b.mp3", "/Music/c.wav"}));
    QCOMPARE(listTexts(m_page->mu), m_document.MusicFiles);
    QCOMPARE(m_page->mu->currentRow(), 1); // Add keeps the selection
    QCOMPARE(m_dialogs->openRequests.first().title, QStringLiteral("Add music file"));
    QVERIFY(m_dialogs->openRequests.first().filter.contains(QStringLiteral("*.mid *.mp3 *.wav")));
}

void tst_MusicPage::deleteAndMoveFollowTheSelectionRules()
{
    // The list is written into the document, then documentReplaced rebuilds the page's list from
    // it.
    m_document.MusicFiles = {"a.mid", "b.mid", "c.mid"};
    m_page->documentReplaced();

    m_page->deleteButton->click(); // nothing selected
    QCOMPARE(m_document.MusicFiles.size(), 3);

    m_page->mu->setCurrentRow(0);
    m_page->upButton->click(); // no neighbour above
    QCOMPARE(m_document.MusicFiles, (QStringList{"a.mid", "b.mid", "c.mid"}));
    // a,b,c at row 0 → b,a,c at row 1 → b,c,a at row 2, so the selection follows the moved entry.
    m_page->downButton->click();
    m_page->downButton->click();
    QCOMPARE(m_document.MusicFiles, (QStringList{"b.mid", "c.mid", "a.mid"}));
    QCOMPARE(m_page->mu->currentRow(), 2);
    m_page->upButton->click();
    QCOMPARE(m_document.MusicFiles, (QStringList{"b.mid", "a.mid", "c.mid"}));
    QCOMPARE(m_page->mu->currentRow(), 1);

    // Removes a.mid, the selected row 1, and leaves no row selected.
    m_page->deleteButton->click();
    QCOMPARE(m_document.MusicFiles, (QStringList{"b.mid", "c.mid"}));
    QVERIFY(m_page->mu->selectedItems().isEmpty());
    QCOMPARE(listTexts(m_page->mu), m_document.MusicFiles);
}

void tst_MusicPage::dropTakesOnlyMusicFiles()
{
    QMimeData data;
    // Of an upper-case .MP3, a text file, a name with accents and a space, a remote https address
    // and a .wav, only the three local music files are kept, in drop order.
    data.setUrls({QUrl::fromLocalFile("/m/One.MP3"), QUrl::fromLocalFile("/m/notes.txt"),
                  QUrl::fromLocalFile("/m/été two.mid"), QUrl("https://example.org/x.wav"),
                  QUrl::fromLocalFile("/m/three.wav")});
    // As a file manager's drag arrives: enter, then drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event at once, so isAccepted can be read straight after.
    QCoreApplication::sendEvent(m_page.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_page.get(), &drop);
    QCOMPARE(m_document.MusicFiles, (QStringList{"/m/One.MP3", "/m/été two.mid", "/m/three.wav"}));
}

void tst_MusicPage::dropWithoutMusicIsLeftToTheWindow()
{
    // A project dropped on the page must reach the main window, which opens it.
    QTemporaryDir dir;
    // Neither name has a music extension, so the enter must stay unaccepted.
    const test::FileDrag drag = test::dragFiles(
        m_page.get(), {QUrl::fromLocalFile(dir.filePath("trip.gld")), QUrl::fromLocalFile(dir.filePath("notes.txt"))});
    QVERIFY(!drag.entered);
    QVERIFY(m_document.MusicFiles.isEmpty());
}

void tst_MusicPage::playShowsProgressAndStopHidesIt()
{
    m_document.MusicFiles = {"/Music/Theme.MID", "/Music/b.mp3"};
    // The scripted player reports 4000 ms for Theme.MID, which is shown below as 0:04.
    m_player->lengths.insert("/Music/Theme.MID", 4000);
    m_page->documentReplaced();
    QVERIFY(m_page->progressPanel->isHidden());
    QCOMPARE(m_page->trackLabel->text(), QStringLiteral("None music"));
    QCOMPARE(m_page->lengthLine->text(), QStringLiteral("file size: 0 bytes"));

    m_page->mu->setCurrentRow(0);
    m_page->playButton->click();
    QVERIFY(m_page->progressPanel->isVisible());
    QCOMPARE(m_page->trackLabel->text(), QStringLiteral("Theme.MID"));
    QCOMPARE(m_page->lengthLine->text(), QStringLiteral("Track length: 4000 ms (0:04)"));
    QVERIFY(m_page->progressTimer.isActive());
    // The bar follows the player on 20 ms ticks. QTRY_COMPARE waits for a tick after endTrack,
    // when the value and the maximum both read 4000.
    QCOMPARE(m_page->progressTimer.interval(), 20);
    m_player->endTrack();
    QTRY_COMPARE(m_page->progressBar->value(), 4000);
    QCOMPARE(m_page->progressBar->maximum(), 4000);

    // Another entry starts from its beginning.
    m_page->mu->setCurrentRow(1);
    m_page->playButton->click();
    QCOMPARE(m_player->fileName(), QStringLiteral("/Music/b.mp3"));
    // Position 0 means the new file starts from its beginning, not from where Theme.MID stood.
    QCOMPARE(m_player->position(), 0);

    m_page->stopButton->click();
    QVERIFY(m_page->progressPanel->isHidden());
    QVERIFY(!m_page->progressTimer.isActive());
    // Stop closes the file rather than pausing it.
    QCOMPARE(m_player->status(), MediaPlayer::Status::Closed);

    // A length not known yet: the bar rests at 0 instead of a busy indicator.
    m_player->lengths.insert("/Music/b.mp3", 0);
    m_page->playButton->click();
    // QProgressBar shows a busy indicator when its minimum and maximum are both 0, so the test
    // checks that the maximum stays above 0.
    QTRY_VERIFY(m_page->progressBar->maximum() > 0);
    QCOMPARE(m_page->progressBar->value(), 0);
    QCOMPARE(m_page->lengthLine->text(), QStringLiteral("Track length: 0 ms (0:00)"));
}

void tst_MusicPage::playAndStopNeedASelection()
{
    m_document.MusicFiles = {"a.mid"};
    m_page->documentReplaced();
    m_page->playButton->click();
    // The calls list is empty, so Play without a selected row never reached the player.
    QVERIFY(m_player->calls.isEmpty());
    QVERIFY(m_page->progressPanel->isHidden());

    m_page->mu->setCurrentRow(0);
    m_page->playButton->click();
    m_page->deleteButton->click(); // playing goes on; nothing selected
    // Stop, like Play, needs a selected row, so the track runs on and the panel stays visible.
    m_page->stopButton->click();
    QVERIFY(m_page->progressPanel->isVisible());
    QVERIFY(m_player->isPlaying());
}

void tst_MusicPage::unplayableFileLeavesThePanelAtZero()
{
    m_document.MusicFiles = {"good.mid", "bad.mp3"};
    m_player->unopenable << "bad.mp3";
    m_page->documentReplaced();
    m_page->mu->setCurrentRow(0);
    m_page->playButton->click();
    m_page->stopButton->click();
    m_page->mu->setCurrentRow(1);
    m_page->playButton->click();
    // The failed open of bad.mp3 still shows the panel, but the bar stays at 0, the label keeps
    // good.mid and the timer does not start.
    QVERIFY(m_page->progressPanel->isVisible());
    QCOMPARE(m_page->progressBar->value(), 0);
    QCOMPARE(m_page->trackLabel->text(), QStringLiteral("good.mid"));
    QVERIFY(!m_page->progressTimer.isActive());
}

void tst_MusicPage::addWhilePlayingSilencesButKeepsThePanel()
{
    m_document.MusicFiles = {"a.mid"};
    m_page->documentReplaced();
    m_page->mu->setCurrentRow(0);
    m_page->playButton->click();
    // The dialog is cancelled, yet the click alone closes the player.
    m_dialogs->fileAnswers << "";
    m_page->addButton->click();
    QCOMPARE(m_player->status(), MediaPlayer::Status::Closed);
    QVERIFY(m_page->progressPanel->isVisible());
    QVERIFY(m_page->progressTimer.isActive());
    QTRY_COMPARE(m_page->progressBar->value(), 0);
}

void tst_MusicPage::videoAndMusicShareOnePlayer()
{
    QTemporaryDir dir;
    const QString clip = dir.filePath("clip.avi");
    QVERIFY(writeBytes(clip, QByteArray(100, 'v')));
    m_document.MusicFiles = {"a.mid"};
    m_document.VideoFile = clip;
    // Both pages share m_media, so each Play reopens its own file on the one scripted player. That
    // makes two opens once the video's Play has run.
    VideoPage videoPage(m_document, *m_media);
    m_page->documentReplaced();
    m_page->mu->setCurrentRow(0);
    m_page->playButton->click();
    QCOMPARE(m_player->fileName(), QStringLiteral("a.mid"));

    videoPage.playButton->click();
    QCOMPARE(m_player->fileName(), clip);
    QCOMPARE(m_player->calls.filter("open").size(), 2);

    m_page->playButton->click();
    QCOMPARE(m_player->fileName(), QStringLiteral("a.mid"));
    // stopTryOut closes whatever the shared player holds and hides the panel.
    m_page->stopTryOut();
    QCOMPARE(m_player->status(), MediaPlayer::Status::Closed);
    QVERIFY(m_page->progressPanel->isHidden());
}

void tst_MusicPage::newDocumentRefreshesListAndSetting()
{
    m_document.MusicFiles = {"x.wav", "y.wav"};
    m_document.RestartMusic = false;
    // Both the list and the restart box are taken from the document, with no row left selected.
    m_page->documentReplaced();
    QCOMPARE(listTexts(m_page->mu), m_document.MusicFiles);
    QVERIFY(!m_page->restartBox->isChecked());
    QVERIFY(m_page->mu->selectedItems().isEmpty());
}

void tst_MusicPage::restartSettingIsTheDocumentField()
{
    QVERIFY(m_page->restartBox->isChecked());
    // The click writes RestartMusic directly, without documentReplaced.
    m_page->restartBox->click();
    QVERIFY(!m_document.RestartMusic);
    QCOMPARE(m_page->restartBox->text(), QStringLiteral("Restart playing music list when finished"));
}

// Runs every private slot, with init before each one and cleanup after it.
QTEST_MAIN(tst_MusicPage)
#include "tst_musicpage.moc"
