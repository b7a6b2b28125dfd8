#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace gd {

// A thread that runs one job at a time beside the thread that hands it over:
// the caller does its own share of the work meanwhile, then waits for the job.
// Used by one caller thread at a time.
class HelperThread {
public:
    HelperThread();
    ~HelperThread(); // waits for a job still running
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;

    // Starts job on the helper and returns at once; the job handed over
    // before must have been waited for.
    void run(std::function<void()> job);
    // Returns once the job handed over last has ended.
    void wait();

private:
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::function<void()> m_job;
    bool m_busy = false;
    bool m_quit = false;
    std::thread m_thread; // last: starts once the members above exist
};

} // namespace gd
