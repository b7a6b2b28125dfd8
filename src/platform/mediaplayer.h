#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class QWidget;

namespace gd {

// A player of one audio or video file at a time, as the players and the
// music and video pages use it: give it a file name, open, play, poll the
// position against the length, stop, close. The end of a track is found by
// polling (position() >= length()); no notification is sent.
// Contract: GUI thread only. No call blocks on the file's decoding or on a
// backend's start-up: open() starts reading and returns; a backend that needs
// longer reports Loading.
// Failures are never shown to the user; they turn up as status() Failed and
// errorString().
class MediaPlayer {
public:
    enum class Status {
        Closed,  // nothing open (also after close())
        Loading, // open() started; length not known yet (the track counts as playing)
        Ready,   // open; position and length are valid
        Failed,  // the file could not be opened or played; position and length are 0
    };

    virtual ~MediaPlayer() = default;

    // The file that the next open() opens. Does not touch what is open.
    virtual void setFileName(const QString& path) = 0;
    virtual QString fileName() const = 0;

    // Closes whatever was open, then opens fileName(). Returns false when it
    // failed at once (missing file, no backend can read it); a failure found
    // while loading shows later as status() Failed.
    virtual bool open() = 0;

    // Plays the open file; from the start when it is at its end. A play()
    // while Loading starts as soon as the file is ready.
    virtual void play() = 0;

    // Stops playing and keeps the position; every sounding note falls silent.
    virtual void stop() = 0;

    // Stops and releases the file. Safe to call when nothing is open.
    virtual void close() = 0;

    virtual Status status() const = 0;
    virtual bool isPlaying() const = 0;

    // Position and length of the open file in milliseconds. While Loading the
    // length is 0 and the track is still to be treated as playing (see
    // trackHasEnded()); when Closed or Failed both are 0.
    virtual qint64 position() const = 0;
    virtual qint64 length() const = 0;

    // Which backend plays the open file: "midi" or "gstreamer"; empty when
    // nothing is open.
    virtual QString backendName() const = 0;

    // Why the last open failed, for the tool and for logging; empty otherwise.
    virtual QString errorString() const = 0;

    // Video only: the widget that shows the picture, created on first call and
    // owned by the player (reparent it freely, but do not delete it). The
    // picture is stretched to the display rectangle, aspect ratio not kept.
    // nullptr for a backend without a picture (MIDI).
    virtual QWidget* displayWidget() = 0;
    // Where in its parent the display widget sits; the player keeps it there.
    virtual void setDisplayRect(const QRect& rect) = 0;
    // Whether the open file has a picture (known once Ready).
    virtual bool hasVideo() const = 0;
    // The picture's own size, known from the first decoded frame; invalid
    // before that and for audio.
    virtual QSize videoSize() const = 0;

    // The polling rule: the open track is over (or never started).
    bool trackHasEnded() const
    {
        switch (status()) {
        case Status::Loading:
            return false;
        case Status::Ready:
            return position() >= length();
        case Status::Closed:
        case Status::Failed:
            break;
        }
        return true;
    }
};

// The program's player: on open() it chooses the backend by the file's
// content (a MIDI file plays through the MIDI backend whatever its
// extension; everything else through the multimedia backend). Backends are
// started only when a file is opened (or a list about to play is announced
// below).
std::unique_ptr<MediaPlayer> createMediaPlayer();

// Starts, on a worker thread and without waiting, the backends these files
// need (by content), so that their first open, and a switch between MIDI and
// sampled audio in the middle of a list, do not hold the GUI thread. An open
// that comes before its backend is ready reports Loading until it is. For a
// show about to play this list; GUI thread.
void warmUpMediaBackends(const QStringList& files);

} // namespace gd
