/*
 * Builds the music page. The list "mu" mirrors document().MusicFiles in order: every change edits
 * the document's list first and then rebuilds the widget through showList. Play, Stop and the
 * progress timer use the EditorMediaPlayer shared with the video page, so the panel must cope with
 * the player having been closed or reopened elsewhere. Add, Delete, Play, Stop and the timer tick
 * run under runGuarded, so a failure is recorded instead of leaving the handler.
 */
#include "editors/musicpage.h"

#include "base/failureguard.h"
#include "editors/editormediaplayer.h"
#include "editors/filedrops.h"
#include "editors/pagewidgets.h"
#include "editors/slidelistview.h"
#include "platform/userdialogs.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace gd {

MusicPage::MusicPage(ProjectDocument& document, EditorMediaPlayer& mediaPlayer, QWidget* parent)
    : DocumentPage(document, parent), m_media(mediaPlayer)
{
    setObjectName(QStringLiteral("musicPage"));
    // Dropped paths arrive already filtered by extension and by storablePaths, so they are
    // appended as they are.
    takeFileDrops(
        this, FileDropRule::music(), [this](const QStringList& paths) { appendFiles(paths); }, "music drop");

    auto* listBox = addGroup(QStringLiteral(" Music files"), {6, 2, 300, 200}, this);
    mu = new QListWidget(listBox);
    mu->setObjectName(QStringLiteral("mu"));
    mu->setSelectionMode(QAbstractItemView::SingleSelection);
    mu->setGeometry(8, 20, 284, 172);
    // With its own drops off, the list leaves files dropped over it to the page's drop filter.
    mu->setAcceptDrops(false); // drops go to the page
    showAsPathList(mu, nullptr);

    const QList<QPushButton*> column = addButtonColumn({{"Add file", QStyle::SP_FileDialogNewFolder},
                                                        {"Delete file", QStyle::SP_TrashIcon},
                                                        {"Move up", QStyle::SP_ArrowUp},
                                                        {"Move down", QStyle::SP_ArrowDown},
                                                        {"Play music", QStyle::SP_MediaPlay},
                                                        {"Stop music", QStyle::SP_MediaStop}},
                                                       312, 8, this);
    addButton = column[0];
    deleteButton = column[1];
    upButton = column[2];
    downButton = column[3];
    playButton = column[4];
    stopButton = column[5];
    // Wraps a member action in runGuarded under one label. The move buttons are connected
    // unguarded, since they only reorder the list.
    const auto guarded = [this](void (MusicPage::*action)()) {
        return [this, action] { runGuarded("music page", [&] { (this->*action)(); }); };
    };
    connect(addButton, &QPushButton::clicked, this, guarded(&MusicPage::addFiles));
    connect(deleteButton, &QPushButton::clicked, this, guarded(&MusicPage::deleteFile));
    connect(playButton, &QPushButton::clicked, this, guarded(&MusicPage::playMusic));
    connect(stopButton, &QPushButton::clicked, this, guarded(&MusicPage::stopMusic));
    connect(upButton, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(downButton, &QPushButton::clicked, this, [this] { moveSelected(1); });

    auto* settings = addGroup(QStringLiteral("Music Settings"), {6, 206, 330, 48}, this);
    restartBox = new QCheckBox(QStringLiteral("Restart playing music list when finished"), settings);
    restartBox->setGeometry(10, 20, 314, 24);
    // documentReplaced blocks this box's signals, so loading a project does not pass through this
    // handler.
    connect(restartBox, &QCheckBox::toggled, this, [this](bool on) { this->document().RestartMusic = on; });

    addNoteGroup(QStringLiteral("Advice"),
                 QStringLiteral("Don't use big audio files if you don't want to get a huge installer.\n"
                                "We recommend to use MIDI as the smallest audio format."),
                 {6, 258, 330, 84}, this);

    auto* progress = addGroup(QStringLiteral(" Play progress"), {428, 2, 174, 200}, this);
    progressPanel = new QWidget(progress);
    progressPanel->setObjectName(QStringLiteral("MusicProgressPanel"));
    progressPanel->setGeometry(8, 22, 158, 170);
    auto* layout = new QVBoxLayout(progressPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    trackLabel = new QLabel(QStringLiteral("None music"), progressPanel);
    trackLabel->setAlignment(Qt::AlignCenter);
    trackLabel->setWordWrap(true);
    trackLabel->setMinimumHeight(44);
    // The track name is shown as white text on the black background paintBlack gives.
    paintBlack(trackLabel);
    QPalette whiteText = trackLabel->palette();
    whiteText.setColor(QPalette::WindowText, Qt::white);
    trackLabel->setPalette(whiteText);
    progressBar = new QProgressBar(progressPanel);
    progressBar->setTextVisible(false);
    lengthLine = new QLabel(QStringLiteral("file size: 0 bytes"), progressPanel);
    lengthLine->setAlignment(Qt::AlignCenter);
    lengthLine->setWordWrap(true);
    layout->addWidget(trackLabel);
    layout->addWidget(progressBar);
    layout->addWidget(lengthLine);
    layout->addStretch();
    progressPanel->hide();

    // Polls the player every 20 ms, about 50 times a second, while the timer runs.
    progressTimer.setInterval(20);
    connect(&progressTimer, &QTimer::timeout, this, [this] { runGuarded("music progress", [this] { progressTick(); }); });

    documentReplaced();
}

void MusicPage::documentReplaced()
{
    // -1 rebuilds the list with no row selected.
    showList(-1);
    // The blocker keeps setChecked from writing the same value back through the toggled
    // connection.
    const QSignalBlocker blocker(restartBox);
    restartBox->setChecked(document().RestartMusic);
}

void MusicPage::showList(int selected)
{
    mu->clear();
    mu->addItems(document().MusicFiles);
    // After a negative selection, a current row can exist while nothing is selected. This is why
    // every action tests selectedItems and not currentRow.
    mu->setCurrentRow(clampListPosition(selected, mu->count()));
    if (selected < 0)
        mu->clearSelection();
}

void MusicPage::addFiles()
{
    // Closing before the dialog opens stops the try-out while the user is choosing files.
    m_media.close(); // ends a music or video try-out; the panel stays as it is
    UserDialogs::FileRequest request;
    request.title = QStringLiteral("Add music file");
    request.filter = QStringLiteral("Music formats (wav, mp3, mid) (*.mid *.mp3 *.wav)");
    // A cancelled dialog gives an empty list, and appendFiles returns without change.
    appendFiles(storablePaths(this, UserDialogs::instance().chooseOpenFiles(this, request)));
}

void MusicPage::appendFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // The selection survives the rebuild: with row 2 selected and two files appended, row 2 stays
    // selected; with nothing selected, nothing is.
    const int selected = mu->selectedItems().isEmpty() ? -1 : mu->currentRow();
    document().MusicFiles += paths; // as chosen, case kept
    showList(selected);
}

void MusicPage::deleteFile()
{
    if (mu->selectedItems().isEmpty())
        return;
    // The row index equals the document index, because the list is always rebuilt from MusicFiles.
    document().MusicFiles.removeAt(mu->currentRow());
    showList(-1);
}

void MusicPage::moveSelected(int step)
{
    if (mu->selectedItems().isEmpty())
        return;
    const int from = mu->currentRow();
    const int to = from + step;
    // Moving past an end does nothing: Move up on row 0 gives -1 and returns.
    if (to < 0 || to >= mu->count())
        return;
    // Move down on row 1 swaps entries 1 and 2 and then shows row 2 selected, so repeated clicks
    // keep moving the same file.
    document().MusicFiles.swapItemsAt(from, to);
    showList(to);
}

void MusicPage::playMusic()
{
    // Play needs a selected row; the path comes from the document entry at that row.
    if (mu->count() == 0 || mu->selectedItems().isEmpty())
        return;
    const QString path = document().MusicFiles.at(mu->currentRow());
    progressPanel->show();
    progressBar->setValue(0);
    MediaPlayer& player = m_media.player();
    // Closing first ends whatever the video page or an earlier track had open in the shared
    // player.
    player.close();
    player.setFileName(path);
    // When opening fails, the panel stays shown and the timer stops, so no tick reads the failed
    // player.
    if (!player.open()) {
        progressTimer.stop();
        return; // nothing said: the panel shows the bar at 0 and the previous lines
    }
    player.play();
    trackLabel->setText(QFileInfo(path).fileName());
    // Milliseconds; 0 until the player has read the length (see progressTick).
    lengthLine->setText(QStringLiteral("Track length: %1").arg(lengthText(player.length())));
    progressTimer.start();
}

void MusicPage::stopMusic()
{
    if (mu->count() == 0 || mu->selectedItems().isEmpty())
        return;
    // Stop needs a selection, as Play does, while stopTryOut itself, called before previews and
    // builds, needs none.
    stopTryOut();
}

void MusicPage::stopTryOut()
{
    m_media.close();
    progressTimer.stop();
    progressPanel->hide();
}

void MusicPage::progressTick()
{
    MediaPlayer& player = m_media.player();
    // After another action closed the shared player the bar rests at 0.
    const qint64 length = player.length();
    // A maximum of 0 would turn the bar into a busy indicator: while the
    // length is unknown it rests at 0 of 1.
    progressBar->setMaximum(int(std::clamp<qint64>(length, 1, std::numeric_limits<int>::max())));
    // The maximum is the length clamped to 1 through the int range: length 0 gives 0 of 1. The
    // position is capped at that maximum. The length line below is rewritten only while the shared
    // player still holds the selected track, so a file the video page opened, or a changed
    // selection, leaves the line as it was.
    progressBar->setValue(int(std::min<qint64>(player.position(), progressBar->maximum())));
    // The length becomes known a moment after open for some formats.
    if (length > 0 && player.fileName() == document().MusicFiles.value(mu->currentRow()))
        lengthLine->setText(QStringLiteral("Track length: %1").arg(lengthText(length)));
}

} // namespace gd
