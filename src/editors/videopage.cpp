/*
 * Edits the project's single video clip: the document's VideoFile and VideoLoop, a text block
 * describing the clip, and a preview pane played through the shared EditorMediaPlayer. Open, a
 * file drop and loading a project all lead to describeVideoClip(), which stores the path and
 * writes its size, frame count and length. The length comes from a separate, short-lived player
 * waited on in a nested event loop. The six buttons run their actions inside runGuarded. The
 * constructor ends with documentReplaced(), so the controls start from the document's current
 * values.
 */
#include "editors/videopage.h"

#include "base/failureguard.h"
#include "editors/editormediaplayer.h"
#include "editors/filedrops.h"
#include "editors/pagewidgets.h"
#include "platform/shell.h"
#include "platform/userdialogs.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace gd {

namespace {

// Reads the clip's length with a player of its own, processing window
// messages while the backend reads the file (never longer than waitMs).
qint64 clipLength(const QString& path, int waitMs)
{
    // A player of its own leaves the shared preview player's file and state untouched.
    std::unique_ptr<MediaPlayer> player = createMediaPlayer();
    player->setFileName(path);
    if (!player->open())
        return -1;
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer poll;
    // The timer polls every 10 ms and ends the nested loop once the status leaves Loading or
    // waitMs has passed. Window events are processed while it runs.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (player->status() != MediaPlayer::Status::Loading || waited.elapsed() > waitMs)
            loop.quit();
    });
    poll.start(10);
    loop.exec();
    // A clip still loading after the wait, or in any status other than Ready, gives -1.
    const qint64 length = player->status() == MediaPlayer::Status::Ready ? player->length() : -1;
    player->close();
    return length;
}

} // namespace

VideoPage::VideoPage(ProjectDocument& document, EditorMediaPlayer& mediaPlayer, QWidget* parent)
    : DocumentPage(document, parent), m_media(mediaPlayer)
{
    setObjectName(QStringLiteral("videoPage"));
    // A dropped clip is opened as "Open video" opens the chosen one.
    takeFileDrops(
        this, FileDropRule::video(),
        [this](const QStringList& clips) {
            // Of several dropped clips only the first is used; the preview player is closed so it
            // no longer holds the previous clip.
            m_media.close();
            describeVideoClip(clips.first());
        },
        "video drop");

    auto* infoGroup = addGroup(QStringLiteral(" Open Video File"), {6, 2, 300, 150}, this);
    infoBlock = new QPlainTextEdit(infoGroup);
    infoBlock->setObjectName(QStringLiteral("VideoInfoBlock"));
    infoBlock->setReadOnly(true);
    infoBlock->setLineWrapMode(QPlainTextEdit::NoWrap);
    infoBlock->setGeometry(8, 20, 284, 122);

    const QList<QPushButton*> column = addButtonColumn({{"Open video", QStyle::SP_DialogOpenButton},
                                                        {"Close video", QStyle::SP_DialogCloseButton},
                                                        {"Edit video", QStyle::SP_FileDialogContentsView},
                                                        {"Play video", QStyle::SP_MediaPlay},
                                                        {"Stop video", QStyle::SP_MediaStop},
                                                        {"Restart video", QStyle::SP_BrowserReload}},
                                                       312, 8, this);
    // Both arrays follow the order of the column's entries, so index i pairs a button field with
    // its action; reordering one without the other mismatches them.
    QPushButton** const fields[] = {&openButton, &closeButton, &editButton, &playButton, &stopButton, &restartButton};
    void (VideoPage::*const actions[])() = {&VideoPage::openVideo, &VideoPage::closeVideo, &VideoPage::editVideo,
                                            &VideoPage::playVideo, &VideoPage::stopVideo, &VideoPage::restartVideo};
    for (int i = 0; i < 6; ++i) {
        *fields[i] = column[i];
        connect(column[i], &QPushButton::clicked, this,
                [this, action = actions[i]] { runGuarded("video page", [&] { (this->*action)(); }); });
    }

    auto* settings = addGroup(QStringLiteral("Video Settings"), {6, 156, 300, 48}, this);
    loopBox = new QCheckBox(QStringLiteral("Restart video when finished"), settings);
    loopBox->setGeometry(10, 20, 284, 24);
    // The box writes the document directly; documentReplaced() blocks this signal so loading a
    // project does not write the value back.
    connect(loopBox, &QCheckBox::toggled, this, [this](bool on) { this->document().VideoLoop = on; });

    addNoteGroup(QStringLiteral("Warning"),
                 QStringLiteral("Do not use huge videos in your project because designed\n"
                                "screensaver will be too big for distribution. Optimal size < 20 MB."),
                 {6, 258, 330, 84}, this);

    auto* preview = addGroup(QStringLiteral(" Video preview"), {428, 2, 174, 200}, this);
    previewPane = new QWidget(preview);
    previewPane->setObjectName(QStringLiteral("videoPreviewPane"));
    previewPane->setGeometry(8, 22, 158, 170);
    paintBlack(previewPane);

    documentReplaced();
}

QString VideoPage::firstLine() const
{
    return document().VideoFile;
}

void VideoPage::documentReplaced()
{
    {
        // The blocker keeps setting the box from the document from running the toggled handler.
        const QSignalBlocker blocker(loopBox);
        loopBox->setChecked(document().VideoLoop);
    }
    // The path alone is shown first and stays if the file is missing; otherwise
    // describeVideoClip() replaces it with the full description.
    infoBlock->setPlainText(document().VideoFile);
    if (!document().VideoFile.isEmpty() && QFileInfo::exists(document().VideoFile))
        runGuarded("DescribeVideoClip", [&] { describeVideoClip(document().VideoFile); });
}

void VideoPage::stopTryOut()
{
    m_media.close();
}

void VideoPage::describeVideoClip(const QString& path)
{
    // The path keeps its case: Linux file names are case-sensitive.
    document().VideoFile = path;
    // The document takes the path before the file is opened, so a path that cannot be read is
    // still kept.
    QStringList lines{path};
    infoBlock->setPlainText(path);
    QFile file(path);
    // When the file cannot be opened, the block shows only the path.
    if (!file.open(QIODevice::ReadOnly))
        return;
    lines << QStringLiteral("File size: %1 Kb.").arg(kilobyteFigure(file.size()));
    file.close();
    // The size is shown before the length is read, since clipLength() can wait up to LengthWaitMs.
    infoBlock->setPlainText(lines.join(QLatin1Char('\n')));

    const qint64 length = clipLength(path, LengthWaitMs);
    // If the length cannot be read, the block keeps only the path and size lines.
    if (length < 0)
        return;
    // The clip's real frame count from its header, rather than the old
    // player's "step count" (a tenth of its length), which was never a
    // number of frames.
    const qint64 frames = aviFrameCount(path).value_or(0);
    lines << QStringLiteral("Frames number: %1").arg(frames);
    lines << QStringLiteral("File length: %1").arg(lengthText(length));
    infoBlock->setPlainText(lines.join(QLatin1Char('\n')));
}

void VideoPage::openVideo()
{
    m_media.close();
    UserDialogs::FileRequest request;
    request.title = QStringLiteral("Open Video File");
    request.filter = QStringLiteral("Windows video file (*.avi)");
    const QString path = UserDialogs::instance().chooseOpenFile(this, request);
    // An empty path means the dialog was cancelled; an empty storablePaths() result rejects the
    // file. Either way the document keeps its clip.
    if (path.isEmpty() || storablePaths(this, {path}).isEmpty())
        return;
    describeVideoClip(path);
}

void VideoPage::closeVideo()
{
    // With VideoFile empty, firstLine() is empty, so Edit, Play, Stop and Restart all return at
    // once.
    document().VideoFile.clear();
    infoBlock->clear();
    m_media.close();
}

void VideoPage::editVideo()
{
    if (firstLine().isEmpty())
        return;
    Shell::instance().edit(firstLine(), QFileInfo(firstLine()).absolutePath());
}

void VideoPage::showInPreview()
{
    MediaPlayer& player = m_media.player();
    QWidget* display = player.displayWidget();
    // The player's display widget is moved into the pane only when it has another parent, then
    // shown.
    if (display && display->parentWidget() != previewPane) {
        display->setParent(previewPane);
        display->show();
    }
    player.setDisplayRect(previewPane->rect());
    player.setFileName(firstLine());
    if (player.open())
        player.play();
}

void VideoPage::playVideo()
{
    if (firstLine().isEmpty())
        return;
    showInPreview();
}

void VideoPage::stopVideo()
{
    if (firstLine().isEmpty())
        return;
    m_media.player().setFileName(firstLine());
    m_media.close();
}

void VideoPage::restartVideo()
{
    if (firstLine().isEmpty())
        return;
    // Closing first means showInPreview() opens the clip anew rather than on an already open
    // player.
    m_media.close();
    showInPreview();
}

} // namespace gd
