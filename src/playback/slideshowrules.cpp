/*
 * Holds the slide show's pure decisions: the transition selection for the next change, the next
 * slide in list or random order, the timer interval from the SlideInterval text and the settings a
 * project gives its surfaces.
 */
#include "playback/slideshowrules.h"

#include "base/numbers.h"
#include "effects/colornames.h"
#include "project/projectdocument.h"
#include "project/transitiontable.h"

#include <QRandomGenerator>
#include <algorithm>
#include <limits>

namespace gd::SlideShowRules {

QList<int> buildEffectPool(const QList<int>& selectedEffects)
{
    QList<int> pool;
    for (int k = 0; k < TransitionTable::Count; ++k)
        if (selectedEffects.contains(k))
            pool.append(k - 1);
    return pool;
}

int chooseEffect(const QList<int>& pool, QRandomGenerator& random)
{
    if (pool.isEmpty())
        return NoEffectSelection;
    return pool.at(int(random.bounded(quint32(pool.size()))));
}

int nextInOrder(int index, int count)
{
    return index + 1 >= count ? 0 : index + 1;
}

int nextRandom(int previous, int count, QRandomGenerator& random)
{
    int index = previous;
    // A draw equal to previous is thrown away, so the result is uniform over the other count - 1
    // indices.
    while (index == previous)
        index = int(random.bounded(quint32(count)));
    return index;
}

std::optional<int> slideTimerInterval(const QString& slideInterval)
{
    const std::optional<int> hundredths = parseInteger(slideInterval);
    if (!hundredths)
        return std::nullopt;
    // QTimer takes an int; the editor keeps the field within 80..100000, a
    // project file may hold anything.
    const qint64 ms = qint64(*hundredths) * 10;
    // The product is taken in 64 bits so that it cannot overflow: "250" gives 2500 ms, "0" gives
    // 10 ms, and a huge value stops at the int maximum.
    return int(std::clamp<qint64>(ms, MinimumIntervalMs, std::numeric_limits<int>::max()));
}

SlideSettings slideSettings(const ProjectDocument& document, ShowHost host)
{
    SlideSettings settings;
    settings.background = StringToColor(document.BackgroundColour);
    settings.duration = parseInteger(document.EffectDuration);
    settings.stretch = document.StretchToScreen;
    // In the editor's preview, grain stays unset.
    if (host != ShowHost::EditorPreview)
        settings.grain = parseInteger(document.EffectSize);
    return settings;
}

} // namespace gd::SlideShowRules
