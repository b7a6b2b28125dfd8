#include "playback/videoplayerwindow.h"

#include "base/failureguard.h"
#include "playback/videoshow.h"
#include "project/projectdocument.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace gd {

Tvideoform::Tvideoform(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tvideoform"));
    setWindowTitle(QStringLiteral("Glimmerdeck"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    m_video = std::make_unique<VideoShow>(*this);
    Timer1.setInterval(20);
    connect(&Timer1, &QTimer::timeout, this, [this] { runGuarded("Tvideoform timer", [this] { Timer1Timer(); }); });
}

Tvideoform::~Tvideoform() = default;

void Tvideoform::runPreview(const ProjectDocument& document)
{
    if (isVisible())
        return;
    FormShow(document);
    if (!isVisible())
        return;
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec();
    m_modalLoop = nullptr;
}

void Tvideoform::FormShow(const ProjectDocument& document)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    setGeometry(area);
    show();
    raise();
    activateWindow();
    setFocus();
    m_loop = document.VideoLoop;
    runGuarded("Tvideoform video start", [&] {
        m_video->start(document.VideoFile, QRect(QPoint(0, 0), area.size()));
        if (QWidget* display = m_video->display())
            display->installEventFilter(this);
    });
    Timer1.start();
    m_music.start(document.MusicFiles, document.RestartMusic);
}

void Tvideoform::Timer1Timer()
{
    if (!isVisible())
        return;
    if (m_video->mouseMovedAway(QCursor::pos())) {
        endShow();
        return;
    }
    // The music polls on its own timer at this same interval.
    if (m_loop)
        m_video->restartAtEnd();
}

void Tvideoform::endShow()
{
    m_video->stop();
    Timer1.stop();
    close();
}

bool Tvideoform::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_video->display() && event->type() == QEvent::MouseButtonPress && isVisible()) {
        endShow();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Tvideoform::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    endShow();
}

void Tvideoform::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    endShow();
}

void Tvideoform::closeEvent(QCloseEvent* event)
{
    Timer1.stop();
    m_video->stop();
    m_music.stop();
    QWidget::closeEvent(event);
}

void Tvideoform::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_modalLoop)
        m_modalLoop->quit();
}

} // namespace gd
