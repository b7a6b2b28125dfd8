#include "platform/mediastartup.h"

#include "platform/mediaplayer_fluidsynth.h"
#include "platform/qtmedialibrary.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <vector>

namespace gd::mediastartup {

namespace {

template <typename... Args>
struct Waiter {
    QPointer<QObject> context;
    std::function<void(Args...)> then;
};

// Runs the callbacks waiting at this moment; ones added meanwhile wait on.
template <typename... Args>
void wake(QList<Waiter<Args...>>& waiters, Args... args)
{
    const QList<Waiter<Args...>> woken = std::exchange(waiters, {});
    for (const Waiter<Args...>& waiter : woken)
        if (waiter.context)
            waiter.then(args...);
}

// GUI thread only (see the header); the worker reaches none of it.
struct State {
    QThread* thread = nullptr;
    QObject* worker = nullptr; // lives on the worker: jobs are queued calls to it
    QObject* home = nullptr;   // lives on the GUI thread: results come back to it
    bool shutDown = false;

    enum class Stage { NotStarted, Running, Done };
    Stage gstreamer = Stage::NotStarted;
    QList<Waiter<>> gstreamerWaiters;

    std::vector<std::unique_ptr<MidiSynth>> freeSynths;
    int synthsUnderWay = 0;
    int synthsLent = 0;
    QList<Waiter<const QString&>> synthWaiters;
};

State& state()
{
    static State s;
    return s;
}

// At the application's end: the job at hand finishes (none waits for the
// GUI thread), the thread is joined, then what it left is freed.
void shutDown()
{
    State& s = state();
    s.shutDown = true;
    if (s.thread) {
        s.thread->quit();
        s.thread->wait();
    }
    delete s.worker; // drops jobs not started
    delete s.thread;
    delete s.home; // drops results not delivered (and frees their synthesisers)
    s.worker = s.home = nullptr;
    s.thread = nullptr;
    s.freeSynths.clear();
    s.gstreamerWaiters.clear();
    s.synthWaiters.clear();
}

// Queues job on the worker; its result is delivered by deliver() on the GUI
// thread. Returns false after the application's end (nothing is started then).
bool runOnWorker(std::function<std::function<void()>()> job)
{
    State& s = state();
    if (s.shutDown || !QCoreApplication::instance())
        return false;
    if (!s.thread) {
        s.thread = new QThread;
        s.thread->setObjectName(QStringLiteral("media start-up"));
        s.worker = new QObject;
        s.worker->moveToThread(s.thread);
        s.home = new QObject;
        s.thread->start(QThread::LowPriority);
        qAddPostRoutine(shutDown);
    }
    QObject* home = s.home; // outlives the worker's jobs: deleted only after the join
    QMetaObject::invokeMethod(
        s.worker, [job = std::move(job), home] { QMetaObject::invokeMethod(home, job(), Qt::QueuedConnection); },
        Qt::QueuedConnection);
    return true;
}

void startGStreamer()
{
    State& s = state();
    if (s.gstreamer != State::Stage::NotStarted)
        return;
    chooseGStreamerBackend();
    const bool queued = runOnWorker([] {
        // Opens Qt Multimedia's part, then loads its backend, GStreamer's
        // registry and the plugins of a player with its audio output. Without
        // the part a player reports the failure when it opens a file.
        if (const QtMediaLibrary* library = qtMediaLibrary())
            library->startBackend();
        return std::function<void()>([] {
            State& s = state();
            s.gstreamer = State::Stage::Done;
            wake(s.gstreamerWaiters);
        });
    });
    s.gstreamer = queued ? State::Stage::Running : State::Stage::Done;
}

void startSynth()
{
    State& s = state();
    if (s.synthsUnderWay > 0)
        return;
    const bool queued = runOnWorker([] {
        QString error;
        // Shared only so the queued call can be copied; exactly one owner at a time.
        auto made = std::make_shared<std::unique_ptr<MidiSynth>>(MidiSynth::create(&error));
        return std::function<void()>([made, error] {
            State& s = state();
            --s.synthsUnderWay;
            if (*made)
                s.freeSynths.push_back(std::move(*made));
            wake<const QString&>(s.synthWaiters, error);
        });
    });
    if (queued)
        ++s.synthsUnderWay;
}

} // namespace

void chooseGStreamerBackend()
{
    // Qt's ffmpeg backend does not advance audio-only files without a sound
    // device; GStreamer does.
    static const bool chosen = [] {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "gstreamer");
        return true;
    }();
    Q_UNUSED(chosen);
}

bool gstreamerReady()
{
    return state().gstreamer == State::Stage::Done;
}

void whenGStreamerReady(QObject* context, std::function<void()> then)
{
    startGStreamer();
    if (gstreamerReady()) {
        then();
        return;
    }
    state().gstreamerWaiters.append({context, std::move(then)});
}

std::unique_ptr<MidiSynth> borrowSynth()
{
    State& s = state();
    if (s.freeSynths.empty())
        return nullptr;
    std::unique_ptr<MidiSynth> synth = std::move(s.freeSynths.back());
    s.freeSynths.pop_back();
    ++s.synthsLent;
    return synth;
}

void whenSynthMade(QObject* context, std::function<void(const QString&)> then)
{
    State& s = state();
    startSynth();
    if (s.synthsUnderWay == 0) { // after the application's end: nothing will come
        then(QStringLiteral("the application is closing"));
        return;
    }
    s.synthWaiters.append({context, std::move(then)});
}

void giveBackSynth(std::unique_ptr<MidiSynth> synth)
{
    State& s = state();
    --s.synthsLent;
    if (!synth || s.shutDown)
        return;
    s.freeSynths.push_back(std::move(synth));
    // Players waiting for a synthesiser of their own may take this one; they
    // hear of it from the event loop, not from inside the caller's close().
    if (!s.synthWaiters.isEmpty() && s.home)
        QMetaObject::invokeMethod(s.home, [] { wake<const QString&>(state().synthWaiters, QString()); },
                                  Qt::QueuedConnection);
}

int freeSynths()
{
    return int(state().freeSynths.size());
}

void warmUp(bool midi, bool gstreamer)
{
    State& s = state();
    if (gstreamer)
        startGStreamer();
    if (midi && s.freeSynths.empty() && s.synthsLent == 0)
        startSynth();
}

} // namespace gd::mediastartup
