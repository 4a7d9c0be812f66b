/*
 * Runs a fixed set of named threads that take jobs from a mutex-guarded deque. enqueue wakes one
 * worker. shutdown sets stopping_ and wakes all workers, which keep running queued jobs until the
 * deque is empty and then return.
 */
#include "NamedThreadPool.h"

#include <pthread.h>

namespace fakecloud {

NamedThreadPool::NamedThreadPool(std::size_t threads, const std::string &name)
{
    // substr accepts names shorter than 15 characters.
    const std::string shortName = name.substr(0, 15); // the kernel keeps 15 characters
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { work(); });
        pthread_setname_np(threads_.back().native_handle(), shortName.c_str());
    }
}

NamedThreadPool::~NamedThreadPool()
{
    shutdown();
}

void NamedThreadPool::enqueue(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void NamedThreadPool::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The joinable check makes a second shutdown, such as the destructor's after an explicit call,
    // do nothing more.
    for (std::thread &thread : threads_) {
        if (thread.joinable())
            thread.join();
    }
}

void NamedThreadPool::work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // An empty queue can only be seen here once stopping_ is set; while jobs remain,
            // workers keep taking them.
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

} // namespace fakecloud
