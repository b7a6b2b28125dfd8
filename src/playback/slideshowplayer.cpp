#include "playback/slideshowplayer.h"

#include "base/failure.h"
#include "base/programrandom.h"
#include "effects/colornames.h"
#include "effects/effectsimage.h"
#include "playback/slideshowrules.h"
#include "project/projectdocument.h"

#include <QDateTime>

namespace gd {

Q_LOGGING_CATEGORY(lcPlayback, "glimmerdeck.playback", QtWarningMsg)

using namespace SlideShowRules;

SlideShowPlayer::SlideShowPlayer(const ProjectDocument& document, EffectsImage& mainSurface, QObject* parent)
    : QObject(parent), m_document(document), m_mainSurface(mainSurface)
{
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(FirstTickMs);
    m_appliedInterval = document.SlideInterval;
    connect(&m_timer, &QTimer::timeout, this, [this] {
        try {
            Timer1Timer();
        } catch (const Failure&) {
            // an unreadable slide or colour ends the tick; the show goes on
        }
    });
    connect(&m_mainSurface, &EffectsImage::transitionFinished, this, &SlideShowPlayer::logFinishedTransition);
}

SlideShowPlayer::~SlideShowPlayer() = default;

void SlideShowPlayer::slideIntervalChanged(const QString& slideInterval)
{
    if (slideInterval == m_appliedInterval)
        return;
    m_appliedInterval = slideInterval;
    if (const std::optional<int> interval = slideTimerInterval(slideInterval))
        m_timer.setInterval(*interval);
}

void SlideShowPlayer::beginShow(EffectsImage& surface)
{
    m_effectPool = buildEffectPool(m_document.SelectedEffects);
    surface.setSelectionPosition(chooseEffect(m_effectPool, programRandom()));
}

void SlideShowPlayer::prefetchFirstSlide(QSize target)
{
    if (!m_document.Slides.isEmpty())
        m_decoder.prefetch(m_document.Slides.first(), target);
}

void SlideShowPlayer::showFirstSlide(EffectsImage& surface)
{
    if (m_document.Slides.isEmpty())
        return;
    const QImage picture = m_decoder.take(m_document.Slides.first(), surface.size());
    if (picture.isNull())
        return; // the background shows until the first change
    surface.setSelectionPosition(SlideShowRules::NoEffectSelection); // "None": at once
    surface.setPicture(picture);
    m_pending = {&surface, 0, m_document.Slides.first(), surface.selectionPosition(),
                 QDateTime::currentMSecsSinceEpoch()};
    logFinishedTransition();
    if (m_document.Slides.size() >= 2)
        prefetchFollowing(surface);
}

void SlideShowPlayer::setPreviewSurface(EffectsImage* surface)
{
    if (m_previewSurface)
        disconnect(m_previewSurface, nullptr, this, nullptr);
    m_previewSurface = surface;
    if (surface)
        connect(surface, &EffectsImage::transitionFinished, this, &SlideShowPlayer::logFinishedTransition);
}

EffectsImage* SlideShowPlayer::targetSurface() const
{
    if (m_previewSurface && m_previewSurface->isVisible())
        return m_previewSurface;
    if (m_runsAsSaver)
        return &m_mainSurface;
    return nullptr;
}

void SlideShowPlayer::Timer1Timer()
{
    if (m_paused && m_paused())
        return;
    const QStringList& slides = m_document.Slides;
    const int count = int(slides.size());
    if (count == 0)
        m_mainSurface.clearPicture();
    if (m_index >= count)
        m_index = 0;

    if (count >= 2) {
        EffectsImage* surface = targetSurface();
        const bool previewing = surface && surface == m_previewSurface;
        if (m_document.SlideOrder == 0) {
            m_index = nextInOrder(m_index, count);
            if (surface) {
                surface->setSelectionPosition(chooseEffect(m_effectPool, programRandom()));
                showSlide(*surface, m_index);
            }
        } else {
            m_previousIndex = m_index;
            const bool drawnAhead = m_randomAhead.from == m_index && m_randomAhead.count == count;
            m_index = drawnAhead ? m_randomAhead.index : nextRandom(m_previousIndex, count, programRandom());
            m_randomAhead = {};
            if (surface) {
                if (previewing)
                    surface->setSelectionPosition(RandomPreviewSelection);
                showSlide(*surface, m_index);
            }
        }
    }

    const std::optional<QColor> colour = StringToColor(m_document.BackgroundColour);
    if (!colour)
        throw Failure(QStringLiteral("not a colour: %1").arg(m_document.BackgroundColour));
    m_mainSurface.setBackgroundColor(*colour);
    if (m_previewSurface)
        m_previewSurface->setBackgroundColor(*colour);
    if (const std::optional<int> interval = slideTimerInterval(m_document.SlideInterval))
        m_timer.setInterval(*interval);
    else
        throw Failure(QStringLiteral("not a slide interval: %1").arg(m_document.SlideInterval));
}

void SlideShowPlayer::showSlide(EffectsImage& surface, int index)
{
    const QString& path = m_document.Slides.at(index);
    const QImage picture = m_decoder.take(path, surface.size());
    if (picture.isNull()) {
        prefetchFollowing(surface);
        throw Failure(QStringLiteral("cannot show slide %1").arg(path));
    }
    logFinishedTransition(); // a change that a new one cuts short
    surface.setPicture(picture);
    m_pending = {&surface, index, path, surface.selectionPosition(), QDateTime::currentMSecsSinceEpoch()};
    if (!surface.isTransitionRunning())
        logFinishedTransition();
    emit slideShown(index, path, surface.selectionPosition());
    prefetchFollowing(surface);
}

void SlideShowPlayer::prefetchFollowing(EffectsImage& surface)
{
    const int count = int(m_document.Slides.size());
    if (count < 2)
        return;
    int next;
    if (m_document.SlideOrder == 0) {
        next = nextInOrder(m_index, count);
    } else {
        next = nextRandom(m_index, count, programRandom());
        m_randomAhead = {next, m_index, count};
    }
    m_decoder.prefetch(m_document.Slides.at(next), surface.size());
}

void SlideShowPlayer::logFinishedTransition()
{
    if (!m_pending.surface)
        return;
    qCInfo(lcPlayback).noquote() << "slide" << m_pending.index << m_pending.path << "effect" << m_pending.effect
                                 << "frames" << m_pending.surface->framesPresented() << "ms"
                                 << QDateTime::currentMSecsSinceEpoch() - m_pending.startedMs;
    m_pending = {};
}

} // namespace gd
