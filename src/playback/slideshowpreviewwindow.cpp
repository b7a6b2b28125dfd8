#include "playback/slideshowpreviewwindow.h"

#include "base/failure.h"
#include "base/failureguard.h"
#include "base/numbers.h"
#include "effects/colornames.h"
#include "effects/effectsimage.h"
#include "playback/slideshowplayer.h"
#include "project/projectdocument.h"

namespace gd {

TForm2::TForm2(QWidget* parent)
    : FullScreenPreview(QStringLiteral("TForm2"), 10,
                        {.mouseButton = true, .movementStep = MouseTolerance, .distanceFromStart = {}}, parent)
{
    m_surface = new EffectsImage(this);
    m_surface->setObjectName(QStringLiteral("abcEffectsImage1"));
    m_surface->setFocusPolicy(Qt::NoFocus);
}

TForm2::~TForm2() = default;

void TForm2::attach(SlideShowPlayer& player, EffectsImage& mainSurface)
{
    m_player = &player;
    m_mainSurface = &mainSurface;
}

bool TForm2::prepareShow()
{
    if (!m_player)
        return false;
    m_player->startTimer();
    return true;
}

QRect TForm2::showGeometry(const QRect& screen) const
{
    return QRect(screen.topLeft(), screen.size() + QSize(5, 5));
}

void TForm2::startShow(const ProjectDocument& document)
{
    m_player->beginShow(*m_surface);
    runGuarded("TForm2 show", [&] {
        const std::optional<int> duration = parseInteger(document.EffectDuration);
        if (!duration)
            throw Failure(QStringLiteral("effect duration is not a number"));
        m_surface->setDuration(*duration);
        m_mainSurface->setEnabled(false);
        m_surface->setCursorHidden(true);
        m_surface->setFitMode(document.StretchToScreen ? FitMode::Stretch : FitMode::Centre);
        m_surface->setGeometry(rect());

        m_surface->hide();
        m_surface->takePictureFrom(*m_mainSurface);
        m_surface->setBackgroundColor(m_mainSurface->backgroundColor());
        m_surface->show();
        if (const std::optional<QColor> colour = StringToColor(document.BackgroundColour))
            m_surface->setBackgroundColor(*colour);
    });
    m_player->setPreviewSurface(m_surface);
}

void TForm2::stopShow()
{
    m_player->setPreviewSurface(nullptr);
}

} // namespace gd
