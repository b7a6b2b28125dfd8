#pragma once

#include <QString>

#include <functional>

class QObject;

namespace gd {

class MediaPlayer;

// Qt Multimedia (with Qt Network, PulseAudio and the codecs GStreamer's
// players bring) is a part of its own, libgdqtmedia.so, opened the first
// time a sampled track or a video is played, so that neither the editor's
// window nor an installed slide show loads it at start.

// What the part needs from the program: whether the backend has started
// (the slow first start runs on a worker, see mediastartup.h), and a way to
// wait for that on the GUI thread.
struct QtMediaHooks {
    bool (*backendReady)();
    void (*whenBackendReady)(QObject* context, std::function<void()> then);
};

// The part's one exported symbol returns this table.
struct QtMediaLibrary {
    static constexpr int Version = 1;
    int version;
    // A Qt Multimedia player (see mediaplayer_qt.h), owned by the caller.
    MediaPlayer* (*createPlayer)(const QtMediaHooks* hooks);
    // The slow part of Qt Multimedia's first start: its backend, GStreamer's
    // registry and a player's plugins are loaded by making and dropping a
    // player with its audio output. Any thread with no event loop need.
    void (*startBackend)();
};

// The part, opened on first call (thread-safe); nullptr with the reason in
// error when it cannot be opened. Chooses the GStreamer backend first.
const QtMediaLibrary* qtMediaLibrary(QString* error = nullptr);

// Whether the part is open in this process (for tests).
bool qtMediaLibraryLoaded();

} // namespace gd

extern "C" {
// The name the program looks up in libgdqtmedia.so.
#define GD_QT_MEDIA_ENTRY "gdQtMediaLibrary"
using GdQtMediaEntry = const gd::QtMediaLibrary* (*)();
}
