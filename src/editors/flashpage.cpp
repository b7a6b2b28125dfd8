/*
 * Builds the Flash page: a read-only information box whose first line is the movie path, six
 * buttons, the loop, menu and quality settings, and a pane that receives the preview player on
 * first play. The information box is the page's record of the chosen movie. setInfoLines writes
 * the box's first line into document().FlashMovie, and the Edit, Play, Stop and Restart buttons
 * read the movie back from it. A dropped movie goes through the same DescribeFlashMovie as Open
 * SWF. ensurePreview creates the player at most once; a failed creation is remembered and never
 * retried.
 */
#include "editors/flashpage.h"

#include "editors/filedrops.h"
#include "platform/flashplayer.h"
#include "platform/shell.h"
#include "platform/userdialogs.h"
#include "project/choicelists.h"
#include "swf/swfheader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

namespace gd {

FlashPage::FlashPage(ProjectDocument& document, QWidget* parent) : DocumentPage(document, parent)
{
    setObjectName(QStringLiteral("flashPage"));
    // A dropped movie is opened as "Open SWF" opens the chosen one.
    takeFileDrops(
        this, FileDropRule::flashMovie(), [this](const QStringList& movies) { DescribeFlashMovie(movies.first()); },
        "Flash movie drop");

    auto* infoGroup = new QGroupBox(QStringLiteral(" Shockwave Flash"), this);
    infoGroup->setGeometry(6, 4, 300, 122);
    m_info = new QPlainTextEdit(infoGroup);
    m_info->setObjectName(QStringLiteral("LMDMemo1"));
    m_info->setReadOnly(true);
    m_info->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* infoLayout = new QVBoxLayout(infoGroup);
    infoLayout->setContentsMargins(6, 4, 6, 6);
    infoLayout->addWidget(m_info);

    // Each entry pairs a caption, a standard icon and the handler the loop connects to the button.
    const struct {
        const char* caption;
        QStyle::StandardPixmap icon;
        void (FlashPage::*handler)();
    } buttons[] = {
        {"Open SWF", QStyle::SP_DialogOpenButton, &FlashPage::SeSkinButton1Click},
        {"Close SWF", QStyle::SP_DialogCloseButton, &FlashPage::SeSkinButton2Click},
        {"Edit SWF", QStyle::SP_FileDialogContentsView, &FlashPage::SeSkinButton3Click},
        {"Play movie", QStyle::SP_MediaPlay, &FlashPage::SeSkinButton4Click},
        {"Stop movie", QStyle::SP_MediaStop, &FlashPage::SeSkinButton5Click},
        {"Restart movie", QStyle::SP_MediaSkipBackward, &FlashPage::SeSkinButton6Click},
    };
    // Buttons stack at x 314 from y 10 in 30-pixel steps (10, 40, 70, 100, 130, 160), each 26
    // high, leaving 4-pixel gaps.
    int y = 10;
    int number = 1;
    for (const auto& button : buttons) {
        auto* push = new QPushButton(style()->standardIcon(button.icon), QString::fromLatin1(button.caption), this);
        // Object names run from SeSkinButton1 to SeSkinButton6 in table order, matching the
        // handlers' names.
        push->setObjectName(QStringLiteral("SeSkinButton%1").arg(number++));
        push->setGeometry(314, y, 106, 26);
        connect(push, &QPushButton::clicked, this, button.handler);
        y += 30;
    }

    auto* settings = new QGroupBox(QStringLiteral(" Flash settings"), this);
    // Tall enough for the quality caption's two lines above its list.
    settings->setGeometry(6, 132, 300, 160);
    m_loop = new QCheckBox(QStringLiteral("Restart when finished"), settings);
    m_loop->setObjectName(QStringLiteral("flashLoop"));
    m_menu = new QCheckBox(QStringLiteral("Allow control by popup menu"), settings);
    m_menu->setObjectName(QStringLiteral("flashMenu"));
    auto* qualityLabel = new QLabel(QStringLiteral("Flash screensaver draw quality and performance:"), settings);
    qualityLabel->setWordWrap(true);
    m_quality = new QComboBox(settings);
    m_quality->setObjectName(QStringLiteral("flashQuality"));
    m_quality->addItems(FlashQualityList());
    auto* settingsLayout = new QVBoxLayout(settings);
    settingsLayout->setContentsMargins(8, 6, 8, 8);
    settingsLayout->setSpacing(4);
    for (QWidget* widget : {static_cast<QWidget*>(m_loop), static_cast<QWidget*>(m_menu),
                            static_cast<QWidget*>(qualityLabel), static_cast<QWidget*>(m_quality)})
        settingsLayout->addWidget(widget);

    // m_updating keeps the setChecked and setCurrentIndex calls in documentReplaced from writing
    // the same values back into the document.
    connect(m_loop, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updating)
            this->document().FlashLoop = on;
    });
    connect(m_menu, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updating)
            this->document().FlashMenu = on;
    });
    connect(m_quality, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_updating)
            this->document().FlashQualityIndex = index;
    });

    m_previewPane = new QGroupBox(QStringLiteral(" Flash movie preview"), this);
    m_previewPane->setObjectName(QStringLiteral("flashPreviewPane"));
    m_previewPane->setGeometry(426, 4, 178, 160);
    auto* previewLayout = new QVBoxLayout(m_previewPane);
    previewLayout->setContentsMargins(6, 4, 6, 6);

    documentReplaced();
}

FlashPage::~FlashPage() = default;

QStringList FlashPage::infoLines() const
{
    const QString text = m_info->toPlainText();
    // An empty box gives no lines rather than one empty line. value(0) is then empty, and the
    // buttons that need a movie return early.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void FlashPage::setInfoLines(const QStringList& lines)
{
    m_info->setPlainText(lines.join(QLatin1Char('\n')));
    // The document's movie is always the first line, so an empty box also clears FlashMovie.
    document().FlashMovie = lines.value(0);
}

void FlashPage::documentReplaced()
{
    m_updating = true;
    m_loop->setChecked(document().FlashLoop);
    m_menu->setChecked(document().FlashMenu);
    m_quality->setCurrentIndex(clampListPosition(document().FlashQualityIndex, int(FlashQualityList().size())));
    // The flag is lowered before the movie is described, because setInfoLines writes FlashMovie
    // regardless of m_updating.
    m_updating = false;
    const QString movie = document().FlashMovie;
    // A movie that is no longer a file is shown as its path alone. It stays in the document, and
    // no size or header lines appear.
    if (!movie.isEmpty() && QFileInfo(movie).isFile())
        DescribeFlashMovie(movie);
    else
        setInfoLines(movie.isEmpty() ? QStringList() : QStringList{movie});
}

void FlashPage::stopTryOut()
{
    // Before the first Play movie there is no player and nothing to stop.
    if (m_preview && m_preview->Playing())
        m_preview->StopPlay();
}

void FlashPage::DescribeFlashMovie(const QString& path)
{
    // Each line is added as soon as it is known, so a failure further on
    // leaves the lines before it.
    QStringList lines{path};
    // The path line is shown and stored before the file is opened, so an unreadable file leaves
    // the path alone.
    setInfoLines(lines);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // kilobyteFigure rounds a half to the even neighbour, so a 1536-byte movie shows "File size: 2
    // Kb.".
    lines << QStringLiteral("File size: %1 Kb.").arg(kilobyteFigure(file.size()));
    setInfoLines(lines);
    SwfHeader header;
    // A failure to read the header arrives as an exception. The size line stays, and the frame and
    // version lines are left out.
    try {
        header = readSwfHeader(file, file.size());
    } catch (const std::exception&) {
        return;
    }
    lines << QStringLiteral("Frames number: %1").arg(header.frameCount)
          << QStringLiteral("Flash version: %1").arg(header.version);
    setInfoLines(lines);
}

void FlashPage::SeSkinButton1Click()
{
    const QString path = UserDialogs::instance().chooseOpenFile(
        this, {QStringLiteral("Open Shockwave File"), QStringLiteral("Flash Shockwave File (*.swf)"), QString(), QString()});
    // A cancelled dialog, or a name with a line break (warned about by storablePaths), leaves the
    // current movie unchanged.
    if (path.isEmpty() || storablePaths(this, {path}).isEmpty())
        return;
    DescribeFlashMovie(path);
}

void FlashPage::SeSkinButton2Click()
{
    // Emptying the box also empties document().FlashMovie.
    setInfoLines({});
    // The player is stopped only when it has a movie loaded, which happens only through Play
    // movie.
    if (m_preview && !m_preview->Movie().isEmpty()) {
        m_preview->StopPlay();
        m_preview->Stop();
        m_preview->setPlaying(false);
    }
}

void FlashPage::SeSkinButton3Click()
{
    const QString movie = infoLines().value(0);
    if (movie.isEmpty())
        return;
    // Nothing happens when the box shows no movie. The movie's folder is passed along with its
    // path.
    Shell::instance().edit(movie, QFileInfo(movie).absolutePath());
}

bool FlashPage::ensurePreview()
{
    if (m_preview)
        return true;
    if (m_previewFailed)
        return false;
    QString error;
    // The wait cursor covers the player's creation and is restored before any warning appears.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_preview = FlashPlayerLibrary::createPlayer(m_previewPane, &error);
    QGuiApplication::restoreOverrideCursor();
    if (!m_preview) {
        // Set before the warning, so every later Play returns at once without loading the player
        // again or warning twice.
        m_previewFailed = true;
        UserDialogs::instance().warning(
            this, {QStringLiteral("The Flash player is not installed correctly, so Flash movies cannot be played."), error});
        return false;
    }
    // The pane's layout was made in the constructor; the player's widget is added to it only once,
    // on the one successful creation.
    m_previewPane->layout()->addWidget(m_preview->widget());
    m_preview->widget()->show();
    return true;
}

void FlashPage::SeSkinButton4Click()
{
    const QString movie = infoLines().value(0);
    if (movie.isEmpty() || !ensurePreview())
        return;
    m_preview->setBackgroundColor(-1);
    // The movie is set again on every Play, so a newly opened movie replaces the last one in the
    // preview.
    m_preview->setMovie(movie);
    m_preview->Play();
}

void FlashPage::SeSkinButton5Click()
{
    // Stop needs a shown movie and an existing player. Before the first Play movie it does
    // nothing, and Restart below follows the same rule.
    if (!infoLines().isEmpty() && m_preview)
        m_preview->StopPlay();
}

void FlashPage::SeSkinButton6Click()
{
    if (infoLines().isEmpty() || !m_preview)
        return;
    // Rewind before Play, so the movie starts again from its first frame.
    m_preview->Rewind();
    m_preview->Play();
}

} // namespace gd
