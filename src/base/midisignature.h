#pragma once

#include <QByteArrayView>

namespace gd {

// Whether a file starts like a Standard MIDI File: the saver plays such a
// file through FluidSynth, whatever its name, and every other music file
// through Qt Multimedia; the installer compiler adds FluidSynth to a saver
// by the same rule.
inline bool startsLikeMidi(QByteArrayView head)
{
    return head.startsWith("MThd");
}

} // namespace gd
