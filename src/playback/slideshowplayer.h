#pragma once

#include "playback/showendwatch.h"
#include "playback/slidedecoder.h"
#include "playback/slideshowrules.h"

#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QTimer>
#include <functional>

namespace gd {

class EffectsImage;
struct ProjectDocument;

Q_DECLARE_LOGGING_CATEGORY(lcPlayback)

// The one place where a surface takes the slide settings of a show.
void applySlideSettings(EffectsImage& surface, const SlideShowRules::SlideSettings& settings);

// The slide show: one slide timer and one slide index for the whole process,
// shared by its hosts, the editor's full-screen preview (TForm2) and the
// main window running as the installed screensaver. A host hands it the
// surfaces to play on (one per monitor: the same slide on each) with play()
// and takes them back with stopPlaying(); the show knows nothing more of it.
// Each tick moves the index and draws the change into the surfaces being
// played, or into nothing between shows.
// Contract: created once by the main window, GUI thread only; the document,
// the main surface and the played surfaces outlive it (or stopPlaying()).
class SlideShowPlayer : public QObject {
    Q_OBJECT
public:
    SlideShowPlayer(const ProjectDocument& document, EffectsImage& mainSurface, QObject* parent = nullptr);
    ~SlideShowPlayer() override;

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

    // A show starts on `surfaces` for `host`: each takes the project's slide
    // settings (slideSettings), the EffectPool is built from the checked
    // effects and the surfaces get the start selection. Ticks draw into
    // them until stopPlaying().
    void play(const QList<EffectsImage*>& surfaces, ShowHost host);
    void stopPlaying();
    const QList<EffectsImage*>& playedSurfaces() const { return m_surfaces; }

    // A show puts a picture on its surfaces at once when it starts, so the
    // screen is not bare until the first change: `path` (the first slide
    // when empty) decoded for the surfaces' size. Decoding it can begin as
    // soon as the project is loaded.
    void prefetchFirstSlide(QSize target);
    // The same decode, started before the player existed.
    void adoptFirstSlideDecode(PendingSlide pending) { m_decoder.adopt(std::move(pending)); }
    void showFirstSlide(const QString& path = {});
    // The played surfaces took another size (their host's window changed).
    void surfacesResized();

    // Forgets the picture decoded ahead (a new project).
    void forgetDecodedAhead() { m_decoder.clear(); }

    // One tick of the slide timer (public so hosts and tests can drive it).
    void Timer1Timer();

signals:
    // A slide was put on a surface; the transition at `effect` began.
    void slideShown(int index, const QString& path, int effect);

private:
    static FrameLook lookOf(const EffectsImage& surface);
    int putAtOnce(const QImage& picture);
    QSize decodeSize() const;
    void setSelection(int position);
    void putPicture(const QImage& picture);
    void showSlide(int index);
    void prefetchFollowing();
    void logFinishedTransition();

    const ProjectDocument& m_document;
    EffectsImage& m_mainSurface;
    QList<EffectsImage*> m_surfaces;
    ShowHost m_host = ShowHost::EditorPreview;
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
    // The first slide while it shows as the frame made ahead, for its size.
    struct FirstAsFrame {
        QString path;
        QSize size;
    } m_firstAsFrame;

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
