#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace KsFileModule {

// Runs jobs one after the other on a thread of its own, so that the thread that stops a
// recording (the interface's) never waits for them: the finishing of stopped recordings, and
// the commander's drain at a stop. The thread starts with the first job. stop() lets it run every job already posted, then joins
// it: a file being finished when the program quits is finished, never left half done.
class KsFinishWorker
{
public:
    explicit KsFinishWorker(std::string threadName = "KsMp4Finish");
    ~KsFinishWorker();
    KsFinishWorker(const KsFinishWorker &) = delete;
    KsFinishWorker &operator=(const KsFinishWorker &) = delete;

    // false once stopped: the job was not taken.
    bool post(std::function<void()> job);
    // Runs what was posted, then ends the thread. Posting again starts a new one.
    void stop();
    // Whether the calling thread is this worker's.
    bool onWorkerThread() const;

private:
    void run();

    const std::string m_name;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace KsFileModule
