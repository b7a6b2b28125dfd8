#pragma once

#include <QList>
#include <QString>
#include <optional>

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
// second): its value times 10 ms, or nothing when it is not an integer.
std::optional<int> slideTimerInterval(const QString& slideInterval);

} // namespace SlideShowRules
} // namespace gd
