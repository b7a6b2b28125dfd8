/*
 * One worker thread waits on a shared condition variable: run stores the job and sets m_busy, and
 * loop moves the job out and runs it with the mutex released. It then clears m_busy and notifies,
 * which releases wait() and the destructor.
 */
#include "effects/helperthread.h"

namespace gd {

HelperThread::HelperThread() : m_thread([this] { loop(); }) {}

HelperThread::~HelperThread()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return !m_busy; });
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void HelperThread::run(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_job = std::move(job);
        m_busy = true;
    }
    m_wake.notify_all();
}

void HelperThread::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_busy; });
}

void HelperThread::loop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_busy || m_quit; });
        // A pending job is run before quit is honoured, so one handed over just before destruction
        // still runs.
        if (m_busy) {
            std::function<void()> job = std::move(m_job);
            lock.unlock();
            job();
            lock.lock();
            m_busy = false;
            m_wake.notify_all();
            continue;
        }
        if (m_quit)
            return;
    }
}

} // namespace gd
