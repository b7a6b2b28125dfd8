#include "editors/videopage.h"

#include "base/failureguard.h"
#include "editors/editormediaplayer.h"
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

QGroupBox* group(const QString& title, const QRect& geometry, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setGeometry(geometry);
    return box;
}

// Reads the clip's length with a player of its own, processing window
// messages while the backend reads the file (never longer than waitMs).
qint64 clipLength(const QString& path, int waitMs)
{
    std::unique_ptr<MediaPlayer> player = createMediaPlayer();
    player->setFileName(path);
    if (!player->open())
        return -1;
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (player->status() != MediaPlayer::Status::Loading || waited.elapsed() > waitMs)
            loop.quit();
    });
    poll.start(10);
    loop.exec();
    const qint64 length = player->status() == MediaPlayer::Status::Ready ? player->length() : -1;
    player->close();
    return length;
}

} // namespace

VideoPage::VideoPage(ProjectDocument& document, EditorMediaPlayer& mediaPlayer, QWidget* parent)
    : DocumentPage(document, parent), m_media(mediaPlayer)
{
    setObjectName(QStringLiteral("videoPage"));

    auto* infoGroup = group(QStringLiteral(" Open Video File"), {6, 2, 300, 150}, this);
    infoBlock = new QPlainTextEdit(infoGroup);
    infoBlock->setObjectName(QStringLiteral("VideoInfoBlock"));
    infoBlock->setReadOnly(true);
    infoBlock->setLineWrapMode(QPlainTextEdit::NoWrap);
    infoBlock->setGeometry(8, 20, 284, 122);

    const struct {
        QPushButton** button;
        const char* caption;
        QStyle::StandardPixmap icon;
        void (VideoPage::*action)();
    } buttons[] = {
        {&openButton, "Open video", QStyle::SP_DialogOpenButton, &VideoPage::openVideo},
        {&closeButton, "Close video", QStyle::SP_DialogCloseButton, &VideoPage::closeVideo},
        {&editButton, "Edit video", QStyle::SP_FileDialogContentsView, &VideoPage::editVideo},
        {&playButton, "Play video", QStyle::SP_MediaPlay, &VideoPage::playVideo},
        {&stopButton, "Stop video", QStyle::SP_MediaStop, &VideoPage::stopVideo},
        {&restartButton, "Restart video", QStyle::SP_BrowserReload, &VideoPage::restartVideo},
    };
    int y = 8;
    for (const auto& entry : buttons) {
        auto* button = new QPushButton(style()->standardIcon(entry.icon), QString::fromLatin1(entry.caption), this);
        button->setGeometry(312, y, 110, 30);
        y += 33;
        *entry.button = button;
        connect(button, &QPushButton::clicked, this,
                [this, action = entry.action] { runGuarded("video page", [&] { (this->*action)(); }); });
    }

    auto* settings = group(QStringLiteral("Video Settings"), {6, 156, 300, 48}, this);
    loopBox = new QCheckBox(QStringLiteral("Restart video when finished"), settings);
    loopBox->setGeometry(10, 20, 284, 24);
    connect(loopBox, &QCheckBox::toggled, this, [this](bool on) { this->document().VideoLoop = on; });

    auto* warning = group(QStringLiteral("Warning"), {6, 258, 330, 84}, this);
    auto* warningText = new QLabel(QStringLiteral("Do not use huge videos in your project because designed "
                                                  "screensaver will be too big for distribution. Optimal size < 20 MB."),
                                   warning);
    warningText->setWordWrap(true);
    warningText->setGeometry(10, 18, 312, 62);

    auto* preview = group(QStringLiteral(" Video preview"), {428, 2, 174, 200}, this);
    previewPane = new QWidget(preview);
    previewPane->setObjectName(QStringLiteral("videoPreviewPane"));
    previewPane->setGeometry(8, 22, 158, 170);
    QPalette black = previewPane->palette();
    black.setColor(QPalette::Window, Qt::black);
    previewPane->setPalette(black);
    previewPane->setAutoFillBackground(true);

    documentReplaced();
}

QString VideoPage::firstLine() const
{
    return document().VideoFile;
}

void VideoPage::documentReplaced()
{
    {
        const QSignalBlocker blocker(loopBox);
        loopBox->setChecked(document().VideoLoop);
    }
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
    QStringList lines{path};
    infoBlock->setPlainText(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    lines << QStringLiteral("File size: %1 Kb.").arg(kilobyteFigure(file.size()));
    file.close();
    infoBlock->setPlainText(lines.join(QLatin1Char('\n')));

    const qint64 length = clipLength(path, LengthWaitMs);
    if (length < 0)
        return;
    // The clip's real frame count from its header, rather than the old
    // player's "step count" (a tenth of its length), which was never a
    // number of frames.
    const qint64 frames = aviFrameCount(path).value_or(0);
    lines << QStringLiteral("Frames number: %1").arg(frames);
    lines << QStringLiteral("File length: %1").arg(length); // milliseconds, the player's unit
    infoBlock->setPlainText(lines.join(QLatin1Char('\n')));
}

void VideoPage::openVideo()
{
    m_media.close();
    UserDialogs::FileRequest request;
    request.title = QStringLiteral("Open Video File");
    request.filter = QStringLiteral("Windows video file (*.avi)");
    const QString path = UserDialogs::instance().chooseOpenFile(this, request);
    if (path.isEmpty())
        return;
    describeVideoClip(path);
}

void VideoPage::closeVideo()
{
    document().VideoFile.clear();
    infoBlock->clear();
    m_media.close();
}

void VideoPage::editVideo()
{
    if (firstLine().isEmpty())
        return;
    Shell::instance().open(firstLine(), {}, QFileInfo(firstLine()).absolutePath());
}

void VideoPage::showInPreview()
{
    MediaPlayer& player = m_media.player();
    QWidget* display = player.displayWidget();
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
    m_media.close();
    showInPreview();
}

} // namespace gd
