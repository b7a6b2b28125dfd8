#pragma once

#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace gd {

class MidiSynth;

// The slow part of starting a media backend, done once per process on a
// worker thread so that opening a track never holds the GUI thread:
//
//   GStreamer  Qt Multimedia's backend, GStreamer and the plugins of a
//              player are loaded by making and dropping a player on the
//              worker. After that a player on the GUI thread is cheap.
//   MIDI       a synthesiser with the sound font read and its audio output
//              running (MidiSynth). Made synthesisers are pooled: a MIDI
//              player borrows one while it has a file open and gives it back
//              on close, so the sound font is read once per process as long
//              as one MIDI file sounds at a time (a second one at the same
//              time gets a synthesiser of its own, made on the worker too).
//
// A player whose backend is not ready yet reports Loading and finishes its
// open when the callback below arrives.
//
// Threading: every function here is for the GUI thread, and so is all the
// state behind them. The worker ("media start-up", a QThread with its event
// loop) only runs jobs; each job hands its result back as a queued call to
// the GUI thread, which then runs the waiting callbacks, each only while its
// context object lives. MidiSynth is made on the worker and from then on
// used by the GUI thread alone (FluidSynth renders on its own audio thread).
// The worker runs until the application object is destroyed; then it ends
// the job at hand (a job never waits for the GUI thread) and is joined, and
// undelivered results and pooled synthesisers are freed.
namespace mediastartup {

// Qt Multimedia picks its backend once, when it first starts; everything
// that may start it (a player, a video widget) calls this first.
void chooseGStreamerBackend();

bool gstreamerReady();
// Starts the GStreamer start-up if need be; then() runs once it is done.
void whenGStreamerReady(QObject* context, std::function<void()> then);

// A ready synthesiser, or nullptr when none is free (then wait as below).
std::unique_ptr<MidiSynth> borrowSynth();
// Starts making a synthesiser if none is under way; then(error) runs when
// one was made (error empty: try borrowSynth() again, another player may
// have been quicker) or could not be made (error says why).
void whenSynthMade(QObject* context, std::function<void(const QString& error)> then);
// Back into the pool for the next player (silenced by the caller).
void giveBackSynth(std::unique_ptr<MidiSynth> synth);
// Free synthesisers in the pool (for tests).
int freeSynths();

// Starts, without waiting, what the given backends need, unless it is done,
// under way, or (MIDI) a synthesiser exists already.
void warmUp(bool midi, bool gstreamer);

} // namespace mediastartup

} // namespace gd
