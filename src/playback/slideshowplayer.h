#pragma once

#include "playback/slidedecoder.h"

#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QTimer>
#include <functional>

namespace gd {

class EffectsImage;
struct ProjectDocument;

Q_DECLARE_LOGGING_CATEGORY(lcPlayback)

// The slide show: one slide timer and one slide index for the whole process,
// shared by its two hosts, the editor's full-screen preview (TForm2) and the
// main window running as the installed screensaver. Each tick moves the
// index and draws the change into the preview's surface while a preview
// shows, else into the main window's surface when the program runs as the
// installed saver, else into nothing.
// Contract: created once by the main window, GUI thread only; the document
// and the main surface outlive it.
class SlideShowPlayer : public QObject {
    Q_OBJECT
public:
    SlideShowPlayer(const ProjectDocument& document, EffectsImage& mainSurface, QObject* parent = nullptr);
    ~SlideShowPlayer() override;

    // The program runs as the installed saver ("/s" or "/p"): ticks draw into
    // the main surface when no preview shows.
    void setRunsAsSaver(bool saver) { m_runsAsSaver = saver; }
    // Ticks do nothing while this says the 3D page is active.
    void setPausedWhen(std::function<bool()> paused) { m_paused = std::move(paused); }

    // The slide timer (Timer1): 100 ms until its first tick or until the
    // slide interval changes, then SlideInterval x 10 ms.
    QTimer& timer() { return m_timer; }
    void startTimer() { m_timer.start(); }
    void stopTimer() { m_timer.stop(); }

    // The SlideInterval field's change action: a new value sets the timer's
    // interval; the value it already had is no change.
    void slideIntervalChanged(const QString& slideInterval);

    int slideIndex() const { return m_index; }
    void setSlideIndex(int index) { m_index = index; }

    // A show starts on `surface`: builds the EffectPool from the checked
    // effects and sets the surface's start selection.
    void beginShow(EffectsImage& surface);
    // The surface of a showing preview window, or nullptr when none shows.
    void setPreviewSurface(EffectsImage* surface);

    // The installed saver shows its first slide at once when it starts, so
    // the screen is not bare until the first change; decoding it can begin
    // as soon as the project is loaded.
    void prefetchFirstSlide(QSize target);
    // The same decode, started before the player existed.
    void adoptFirstSlideDecode(PendingSlide pending) { m_decoder.adopt(std::move(pending)); }
    void showFirstSlide(EffectsImage& surface);

    // Forgets the picture decoded ahead (a new project).
    void forgetDecodedAhead() { m_decoder.clear(); }

    // One tick of the slide timer (public so hosts and tests can drive it).
    void Timer1Timer();

signals:
    // A slide was put on a surface; the transition at `effect` began.
    void slideShown(int index, const QString& path, int effect);

private:
    EffectsImage* targetSurface() const;
    void showSlide(EffectsImage& surface, int index);
    void prefetchFollowing(EffectsImage& surface);
    void logFinishedTransition();

    const ProjectDocument& m_document;
    EffectsImage& m_mainSurface;
    EffectsImage* m_previewSurface = nullptr;
    bool m_runsAsSaver = false;
    std::function<bool()> m_paused;

    QTimer m_timer;
    QString m_appliedInterval;
    int m_index = 0;
    int m_previousIndex = 0;
    // Random order: the next index is drawn right after a change (the same
    // draws in the same order as at the tick) so its picture can be decoded
    // ahead; it counts only while the index and the list are as they were.
    struct RandomAhead {
        int index = -1;
        int from = -1;
        int count = 0;
    } m_randomAhead;
    QList<int> m_effectPool;
    SlideDecoder m_decoder;

    // the change being played, for its log line
    struct Pending {
        EffectsImage* surface = nullptr;
        int index = -1;
        QString path;
        int effect = -1;
        qint64 startedMs = 0;
    } m_pending;
};

} // namespace gd
