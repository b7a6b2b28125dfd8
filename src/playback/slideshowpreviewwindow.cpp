#include "playback/slideshowpreviewwindow.h"

#include "base/failure.h"
#include "base/failureguard.h"
#include "base/numbers.h"
#include "effects/colornames.h"
#include "effects/effectsimage.h"
#include "playback/slideshowplayer.h"
#include "project/projectdocument.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace gd {

TForm2::TForm2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Glimmerdeck"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    m_surface = new EffectsImage(this);
    m_surface->setObjectName(QStringLiteral("abcEffectsImage1"));
    m_surface->setMouseTracking(true);
    m_surface->setFocusPolicy(Qt::NoFocus);
    m_surface->installEventFilter(this);
}

TForm2::~TForm2() = default;

void TForm2::attach(SlideShowPlayer& player, EffectsImage& mainSurface)
{
    m_player = &player;
    m_mainSurface = &mainSurface;
}

void TForm2::runPreview(const ProjectDocument& document)
{
    if (!m_player || isVisible())
        return;
    m_player->startTimer();
    FormShow(document);
    if (!isVisible())
        return;
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec();
    m_modalLoop = nullptr;
}

void TForm2::FormShow(const ProjectDocument& document)
{
    m_player->beginShow(*m_surface);
    runGuarded("TForm2 show", [&] {
        const std::optional<int> duration = parseInteger(document.EffectDuration);
        if (!duration)
            throw Failure(QStringLiteral("effect duration is not a number"));
        m_surface->setDuration(*duration);
        m_mainSurface->setEnabled(false);
        m_lastMouse = QCursor::pos();
        m_surface->setCursorHidden(true);
        m_surface->setFitMode(document.StretchToScreen ? FitMode::Stretch : FitMode::Centre);

        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
        setGeometry(area.x(), area.y(), area.width() + 5, area.height() + 5);
        m_surface->setGeometry(rect());

        m_surface->hide();
        m_surface->takePictureFrom(*m_mainSurface);
        m_surface->setBackgroundColor(m_mainSurface->backgroundColor());
        m_surface->show();
        if (const std::optional<QColor> colour = StringToColor(document.BackgroundColour))
            m_surface->setBackgroundColor(*colour);
    });
    m_player->setPreviewSurface(m_surface);
    runGuarded("TForm2 music", [&] { m_music.start(document.MusicFiles, document.RestartMusic); });
    show();
    raise();
    activateWindow();
    setFocus();
}

bool TForm2::mouseMovedFar(QPoint globalPosition)
{
    const QPoint step = globalPosition - m_lastMouse;
    m_lastMouse = globalPosition;
    return std::abs(step.x()) > MouseTolerance || std::abs(step.y()) > MouseTolerance;
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_surface && isVisible()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            close();
            return true;
        case QEvent::MouseMove:
            if (mouseMovedFar(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()))
                close();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    close();
}

void TForm2::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    m_music.stop();
    if (m_player)
        m_player->setPreviewSurface(nullptr);
}

void TForm2::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_modalLoop)
        m_modalLoop->quit();
}

} // namespace gd
