#pragma once

#include "playback/showendwatch.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace gd {
struct ProjectDocument;
}

class QRandomGenerator;

namespace gd {

// The decisions of the slide show player, free of widgets and timers.
namespace SlideShowRules {

// The selection position that makes the next change play "None" (position 37)
// when no effect is checked.
inline constexpr int NoEffectSelection = 36;
// A random-order preview plays position 7 ("Cover center vertical out") on
// every change.
inline constexpr int RandomPreviewSelection = 6;
// The slide timer's interval before its first tick.
inline constexpr int FirstTickMs = 100;
// The shortest slide interval: a smaller one (a hand-edited project) would
// change slides as fast as they decode.
inline constexpr int MinimumIntervalMs = 10;

// For every checked position k, in ascending table order, the selection
// k - 1 that makes the control play k next. Positions outside the table are
// ignored.
QList<int> buildEffectPool(const QList<int>& selectedEffects);

// A uniformly random pool entry (repeats allowed), or NoEffectSelection for
// an empty pool.
int chooseEffect(const QList<int>& pool, QRandomGenerator& random);

// The index after `index` in list order, from the last back to 0.
int nextInOrder(int index, int count);

// A uniformly random index that differs from `previous`; count must be at
// least 2.
int nextRandom(int previous, int count, QRandomGenerator& random);

// The slide timer's interval for a SlideInterval text (hundredths of a
// second): its value times 10 ms, at least MinimumIntervalMs, or nothing when
// it is not an integer.
std::optional<int> slideTimerInterval(const QString& slideInterval);

// What a show's surfaces take from the project, derived in this one place:
// background colour, effect duration and fit mode, and the grain size (the
// installed saver's EffectSize; the editor's preview keeps the control's
// own). A value that is not a colour or a number is left out (the surface
// keeps what it has).
struct SlideSettings {
    std::optional<QColor> background;
    std::optional<int> duration;
    bool stretch = true;
    std::optional<int> grain;
};
SlideSettings slideSettings(const ProjectDocument& document, ShowHost host);

} // namespace SlideShowRules
} // namespace gd
