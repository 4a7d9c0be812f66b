/*
 * Runs posted jobs in order on one thread that is started lazily. post queues a job under the
 * lock, run takes the jobs off the queue and runs each with the lock released, and stop makes run
 * return once the queue is empty, then joins the thread.
 */
#include "KsFinishWorker.h"

#include <pthread.h>

namespace KsFileModule {

KsFinishWorker::KsFinishWorker(std::string threadName)
    : m_name(std::move(threadName))
{ }

KsFinishWorker::~KsFinishWorker()
{
    stop();
}

bool KsFinishWorker::post(std::function<void()> job)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stopping)
        return false;
    m_jobs.push_back(std::move(job));
    // The thread is started under the lock, so two concurrent posts cannot both start one.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_wake.notify_one();
    return true;
}

void KsFinishWorker::stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_thread.joinable())
            return;
        m_stopping = true;
        m_wake.notify_one();
    }
    m_thread.join();
    // The state is cleared after the join, so a later post starts a fresh thread.
    std::lock_guard<std::mutex> guard(m_lock);
    m_thread = std::thread();
    m_stopping = false;
}

bool KsFinishWorker::onWorkerThread() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Without the joinable check, a default thread's id would compare against a thread that does
    // not exist.
    return m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id();
}

void KsFinishWorker::run()
{
    // Linux limits thread names to 15 characters.
    pthread_setname_np(pthread_self(), m_name.substr(0, 15).c_str());
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_wake.wait(guard, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty())
            return; // stopping, and nothing is left to finish
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // The job runs unlocked, so post and onWorkerThread never wait for it.
        guard.unlock();
        job();
        guard.lock();
    }
}

} // namespace KsFileModule
