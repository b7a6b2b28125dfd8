#pragma once

#include <QString>
#include <QStringList>
#include <QtPlugin>

class QWidget;

namespace gd {

// A Flash movie player control: the calls the Flash page and the Flash
// players make on it, named as the control names them. The player is a
// widget (widget()) that fills whatever its host gives it; it belongs to its
// parent widget and is destroyed with it.
// Contract: GUI thread only. Setters only record a value; it takes effect at
// the next Play() or Rewind() (a movie is loaded then), so a host sets the
// movie and its options first and then plays. Nothing is reported: a movie
// that cannot be loaded leaves the player showing its background.
class FlashPlayer {
public:
    virtual ~FlashPlayer() = default;

    // The view to place in the host's layout.
    virtual QWidget* widget() = 0;

    // The movie file (a local path). Setting it stops nothing by itself;
    // the next load reads the file again, even under the same path (a rewind
    // or an option change replays what was read).
    virtual QString Movie() const = 0;
    virtual void setMovie(const QString& path) = 0;

    // Start the movie again after its last frame (true), or stay on the last
    // frame (false).
    virtual bool Loop() const = 0;
    virtual void setLoop(bool loop) = 0;

    // The player's own context menu on the right mouse button.
    virtual bool Menu() const = 0;
    virtual void setMenu(bool menu) = 0;

    // Draw quality: "High" or "Low"; any other text leaves it as it was.
    virtual QString Quality2() const = 0;
    virtual void setQuality2(const QString& quality) = 0;

    // The background behind the movie as 0xRRGGBB, or -1 for the movie's own.
    virtual int BackgroundColor() const = 0;
    virtual void setBackgroundColor(int colour) = 0;

    // Plays the movie, loading it first when the movie or an option changed
    // since it was loaded.
    virtual void Play() = 0;
    // Stop and StopPlay both hold the movie on its current frame.
    virtual void Stop() = 0;
    virtual void StopPlay() = 0;
    // Back to the first frame; a playing movie goes on playing from there.
    virtual void Rewind() = 0;

    // Whether the movie was told to play and not told to stop since.
    virtual bool Playing() const = 0;
    virtual void setPlaying(bool playing) = 0;

    // The movie's frame count from its header, at once after setMovie; 0
    // when the file is not a readable movie.
    virtual int TotalFrames() const = 0;
    // The major version of the Flash player this control stands in for.
    virtual int FlashVersion() const = 0;

    // Hides the mouse cursor over the movie (full-screen shows).
    virtual void setCursorHidden(bool hidden) = 0;
};

// What the backend plugin offers. The plugin lives in its folder together
// with the files it needs; folder is that folder.
class FlashPlayerBackend {
public:
    virtual ~FlashPlayerBackend() = default;
    // Creates a player as a child of parent (owned by it). dedicatedProcess:
    // the process exists to play the movie (an installed saver), nothing else
    // in it draws with OpenGL, so the backend may keep OpenGL out of it and
    // trim it for a long run. The first player's value holds for the process.
    virtual FlashPlayer* createPlayer(const QString& folder, QWidget* parent, bool dedicatedProcess) = 0;
};

// Loads the backend the first time a player is needed, so that a program
// that never shows a Flash movie never loads the web engine.
// Contract: GUI thread; the plugin stays loaded until the program ends.
namespace FlashPlayerLibrary {

// The folder name the backend and its files live in.
constexpr const char* FolderName = "flashplayer";

// Where the backend is looked for, in order: beside the executable, then in
// its DataFolder (an installed Flash saver carries it there).
QStringList searchFolders();
// Replaces the folders looked in (tests run outside the ProgramFolder).
void setSearchFolders(const QStringList& folders);

// A new player as a child of parent, or nullptr with the reason in *error
// when the backend or its files are missing or cannot be loaded. A failed
// load is not retried. dedicatedProcess: see FlashPlayerBackend.
FlashPlayer* createPlayer(QWidget* parent, QString* error, bool dedicatedProcess = false);

// Whether the backend plugin has been loaded into this process.
bool isLoaded();

} // namespace FlashPlayerLibrary

} // namespace gd

#define GD_FLASH_PLAYER_BACKEND_IID "org.glimmerdeck.FlashPlayerBackend/2"
Q_DECLARE_INTERFACE(gd::FlashPlayerBackend, GD_FLASH_PLAYER_BACKEND_IID)
