#include "playback/flashplayerwindow.h"

#include "platform/flashplayer.h"
#include "platform/userdialogs.h"
#include "playback/flashmovie.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace gd {

TFormflash::TFormflash(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFormflash"));
    setWindowTitle(QStringLiteral("Glimmerdeck"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setStyleSheet(QStringLiteral("TFormflash { background: black; }"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &TFormflash::Timer1Timer);
}

TFormflash::~TFormflash() = default;

void TFormflash::runPreview(const ProjectDocument& document)
{
    if (!m_player && !m_playerFailed) {
        QString error;
        m_player = FlashPlayerLibrary::createPlayer(this, &error);
        if (!m_player) {
            m_playerFailed = true;
            UserDialogs::instance().warning(
                nullptr,
                {QStringLiteral("The Flash player is not installed correctly, so Flash movies cannot be played."), error});
        } else {
            layout()->addWidget(m_player->widget());
        }
    }
    if (!m_player)
        return;

    // The window covers the whole screen, and without a window manager a
    // plain full-screen request would leave it small.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(screen->geometry());
    setWindowModality(Qt::ApplicationModal);
    setCursor(Qt::BlankCursor);
    m_player->setCursorHidden(true);
    showFullScreen();
    raise();
    activateWindow();

    startFlashMovie(*m_player, document.FlashMovie, document);
    m_timer.start();
    m_music.start(document.MusicFiles, document.RestartMusic);
    m_start = QCursor::pos();
    // The web view takes the keyboard; keys are watched application-wide
    // while the show runs.
    qApp->installEventFilter(this);

    QEventLoop loop;
    m_closedLoop = &loop;
    loop.exec();
    m_closedLoop = nullptr;
}

void TFormflash::Timer1Timer()
{
    if (cursorLeftStart(m_start, QCursor::pos()))
        endShow();
}

bool TFormflash::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isVisible()) {
        endShow();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFormflash::endShow()
{
    if (m_player)
        m_player->StopPlay();
    close();
}

void TFormflash::closeEvent(QCloseEvent* event)
{
    m_timer.stop();
    qApp->removeEventFilter(this);
    if (m_player)
        m_player->StopPlay();
    m_music.stop();
    QWidget::closeEvent(event);
    if (m_closedLoop)
        m_closedLoop->quit();
}

} // namespace gd
