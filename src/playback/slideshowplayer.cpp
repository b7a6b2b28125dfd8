/*
 * Plays the document's slides on one or more EffectsImage surfaces. play() applies the host's
 * slide settings, builds the effect pool and picks a first effect. showFirstSlide() puts the first
 * picture, or a frame made ahead, at once with no effect. Each timer tick then moves the index in
 * order or at random, shows that slide on every surface through the decoder, and refreshes the
 * background colour and interval from the document. prefetchFollowing() keeps the decoder one
 * slide ahead. Each change is logged when its transition finishes or is cut short.
 */
#include "playback/slideshowplayer.h"

#include "base/failure.h"
#include "base/programrandom.h"
#include "effects/colornames.h"
#include "effects/effectsimage.h"
#include "playback/slideshowrules.h"
#include "project/projectdocument.h"

#include <QDateTime>

#include <algorithm>

namespace gd {

Q_LOGGING_CATEGORY(lcPlayback, "glimmerdeck.playback", QtWarningMsg)

using namespace SlideShowRules;

SlideShowPlayer::SlideShowPlayer(const ProjectDocument& document, EffectsImage& mainSurface, QObject* parent)
    : QObject(parent), m_document(document), m_mainSurface(mainSurface)
{
    m_timer.setObjectName(QStringLiteral("Timer1"));
    // Only the first tick uses FirstTickMs; each later tick resets the interval from the document.
    m_timer.setInterval(FirstTickMs);
    // Recorded as already applied, so a slideIntervalChanged() call with the same text leaves the
    // timer alone.
    m_appliedInterval = document.SlideInterval;
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Only Failure is caught here; any other exception leaves the tick.
        try {
            Timer1Timer();
        } catch (const Failure&) {
            // an unreadable slide or colour ends the tick; the show goes on
        }
    });
    // The main surface is connected once, for the player's whole life. Other surfaces are
    // connected in play() and disconnected in stopPlaying().
    connect(&m_mainSurface, &EffectsImage::transitionFinished, this, &SlideShowPlayer::logFinishedTransition);
}

void applySlideSettings(EffectsImage& surface, const SlideSettings& settings)
{
    surface.setFitMode(settings.stretch ? FitMode::Stretch : FitMode::Centre);
    if (settings.background)
        surface.setBackgroundColor(*settings.background);
    if (settings.duration)
        surface.setDuration(*settings.duration);
    if (settings.grain)
        surface.setGrainSize(*settings.grain);
}

SlideShowPlayer::~SlideShowPlayer() = default;

void SlideShowPlayer::slideIntervalChanged(const QString& slideInterval)
{
    if (slideInterval == m_appliedInterval)
        return;
    m_appliedInterval = slideInterval;
    // Text that does not parse still counts as applied, but the timer keeps its previous interval.
    if (const std::optional<int> interval = slideTimerInterval(slideInterval))
        m_timer.setInterval(*interval);
}

void SlideShowPlayer::play(const QList<EffectsImage*>& surfaces, ShowHost host)
{
    stopPlaying();
    m_surfaces = surfaces;
    m_host = host;
    const SlideSettings settings = slideSettings(m_document, host);
    for (EffectsImage* surface : surfaces) {
        applySlideSettings(*surface, settings);
        if (surface != &m_mainSurface) // connected for good
            connect(surface, &EffectsImage::transitionFinished, this, &SlideShowPlayer::logFinishedTransition);
    }
    // This throws after the surfaces have been stored and given the other settings.
    if (!settings.duration)
        throw Failure(QStringLiteral("effect duration is not a number: %1").arg(m_document.EffectDuration));
    m_effectPool = buildEffectPool(m_document.SelectedEffects);
    setSelection(chooseEffect(m_effectPool, programRandom()));
}

void SlideShowPlayer::stopPlaying()
{
    m_firstAsFrame = {};
    for (EffectsImage* surface : std::as_const(m_surfaces))
        if (surface != &m_mainSurface)
            disconnect(surface, nullptr, this, nullptr);
    m_surfaces.clear();
}

QSize SlideShowPlayer::decodeSize() const
{
    // The width and height are taken independently. For example, 1920x1080 and 1280x1440 give
    // 1920x1440. With no surfaces, the result is an invalid QSize.
    QSize size;
    for (const EffectsImage* surface : m_surfaces)
        size = size.expandedTo(surface->size());
    return size;
}

void SlideShowPlayer::setSelection(int position)
{
    for (EffectsImage* surface : std::as_const(m_surfaces))
        surface->setSelectionPosition(position);
}

void SlideShowPlayer::putPicture(const QImage& picture)
{
    for (EffectsImage* surface : std::as_const(m_surfaces))
        surface->setPicture(picture);
}

void SlideShowPlayer::prefetchFirstSlide(QSize target)
{
    if (!m_document.Slides.isEmpty())
        m_decoder.prefetch(m_document.Slides.first(), target);
}

FrameLook SlideShowPlayer::lookOf(const EffectsImage& surface)
{
    return {surface.size(), surface.fitMode(), surface.backgroundColor().rgb()};
}

void SlideShowPlayer::showFirstSlide(const QString& path)
{
    m_firstAsFrame = {};
    if (m_surfaces.isEmpty() || m_document.Slides.isEmpty())
        return;
    const QString first = path.isEmpty() ? m_document.Slides.first() : path;
    // A frame made ahead for exactly the surfaces' look is what they would
    // compose: put as their picture, it is shown as it is.
    const FrameLook look = lookOf(*m_surfaces.first());
    QImage picture;
    // A frame made ahead is used only when every surface has exactly the first surface's look;
    // otherwise the picture is decoded at decodeSize().
    if (std::all_of(m_surfaces.begin(), m_surfaces.end(), [&](const EffectsImage* s) { return lookOf(*s) == look; }))
        picture = m_decoder.takeFrame(first, look);
    if (!picture.isNull())
        m_firstAsFrame = {first, look.surface};
    else
        picture = m_decoder.take(first, decodeSize());
    if (picture.isNull())
        return; // the background shows until the first change
    const int effect = putAtOnce(picture);
    // The index is 0 even when path names another picture, and the effect is the "None"
    // selection's position. Logging at once below reports this put, since it has no transition to
    // wait for.
    m_pending = {m_surfaces.first(), 0, first, effect, QDateTime::currentMSecsSinceEpoch()};
    logFinishedTransition();
    if (m_document.Slides.size() >= 2)
        prefetchFollowing();
}

// "None" at once (its position is returned); the next change plays the
// selection the surfaces had.
int SlideShowPlayer::putAtOnce(const QImage& picture)
{
    const int selection = m_surfaces.first()->selectionPosition();
    // The selection is switched to "None", the picture is put, the position that was played is
    // read back, and the earlier selection is restored.
    setSelection(SlideShowRules::NoEffectSelection);
    putPicture(picture);
    const int played = m_surfaces.first()->selectionPosition();
    setSelection(selection);
    return played;
}

void SlideShowPlayer::surfacesResized()
{
    // A frame fits the size it was made for only: on another, the picture
    // itself is put again, fitted anew.
    if (m_firstAsFrame.path.isEmpty() || m_surfaces.isEmpty())
        return;
    const bool sameSize = std::all_of(m_surfaces.begin(), m_surfaces.end(),
                                      [this](const EffectsImage* s) { return s->size() == m_firstAsFrame.size; });
    if (sameSize)
        return;
    const QString path = std::exchange(m_firstAsFrame, {}).path;
    const QImage picture = m_decoder.take(path, decodeSize());
    if (!picture.isNull())
        putAtOnce(picture);
}

void SlideShowPlayer::Timer1Timer()
{
    // While the paused callback answers true, the tick changes nothing, not even the background or
    // interval.
    if (m_paused && m_paused())
        return;
    const QStringList& slides = m_document.Slides;
    const int count = int(slides.size());
    // With no slides, the main surface is cleared on every tick, while the background and interval
    // below are still refreshed.
    if (count == 0)
        m_mainSurface.clearPicture();
    // Wraps the index back to 0 when slides were removed below it.
    if (m_index >= count)
        m_index = 0;

    if (count >= 2) {
        const bool playing = !m_surfaces.isEmpty();
        const bool previewing = playing && m_host == ShowHost::EditorPreview;
        if (m_document.SlideOrder == 0) {
            m_index = nextInOrder(m_index, count);
            if (playing) {
                setSelection(chooseEffect(m_effectPool, programRandom()));
                showSlide(m_index);
            }
        } else {
            m_previousIndex = m_index;
            // A random index drawn ahead is used only when it was drawn from this index with this
            // count, so it is the picture already decoded ahead; otherwise a new index is drawn.
            const bool drawnAhead = m_randomAhead.from == m_index && m_randomAhead.count == count;
            m_index = drawnAhead ? m_randomAhead.index : nextRandom(m_previousIndex, count, programRandom());
            m_randomAhead = {};
            if (playing) {
                // In random order, only the editor's preview uses the fixed
                // RandomPreviewSelection; otherwise the current selection is kept.
                if (previewing)
                    setSelection(RandomPreviewSelection);
                showSlide(m_index);
            }
        }
    }

    // The slide has already changed when a bad colour or interval throws; the timer then keeps its
    // previous interval.
    const std::optional<QColor> colour = StringToColor(m_document.BackgroundColour);
    if (!colour)
        throw Failure(QStringLiteral("not a colour: %1").arg(m_document.BackgroundColour));
    m_mainSurface.setBackgroundColor(*colour);
    for (EffectsImage* surface : std::as_const(m_surfaces))
        surface->setBackgroundColor(*colour);
    if (const std::optional<int> interval = slideTimerInterval(m_document.SlideInterval))
        m_timer.setInterval(*interval);
    else
        throw Failure(QStringLiteral("not a slide interval: %1").arg(m_document.SlideInterval));
}

void SlideShowPlayer::showSlide(int index)
{
    const QString& path = m_document.Slides.at(index);
    const QImage picture = m_decoder.take(path, decodeSize());
    if (picture.isNull()) {
        // Prefetching before the throw means the next tick still finds a decode started. The index
        // has already moved on, so an unreadable slide is skipped.
        prefetchFollowing();
        throw Failure(QStringLiteral("cannot show slide %1").arg(path));
    }
    logFinishedTransition(); // a change that a new one cuts short
    m_firstAsFrame = {};
    putPicture(picture);
    EffectsImage& first = *m_surfaces.first();
    m_pending = {&first, index, path, first.selectionPosition(), QDateTime::currentMSecsSinceEpoch()};
    // With no transition running, the change is logged at once rather than when a transition
    // finishes.
    if (!first.isTransitionRunning())
        logFinishedTransition();
    emit slideShown(index, path, first.selectionPosition());
    prefetchFollowing();
}

void SlideShowPlayer::prefetchFollowing()
{
    const int count = int(m_document.Slides.size());
    if (count < 2 || m_surfaces.isEmpty())
        return;
    int next;
    if (m_document.SlideOrder == 0) {
        next = nextInOrder(m_index, count);
    } else {
        next = nextRandom(m_index, count, programRandom());
        // The draw is remembered together with its starting index and count, so the next tick can
        // tell whether the decode made ahead still matches.
        m_randomAhead = {next, m_index, count};
    }
    m_decoder.prefetch(m_document.Slides.at(next), decodeSize());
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
