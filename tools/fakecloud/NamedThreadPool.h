#pragma once

// The server's worker pool: httplib's own pool leaves its threads unnamed. Each kept-alive
// connection occupies one worker for its whole life.

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fakecloud {

class NamedThreadPool : public httplib::TaskQueue
{
public:
    NamedThreadPool(std::size_t threads, const std::string &name);
    ~NamedThreadPool() override;

    void enqueue(std::function<void()> job) override;
    void shutdown() override; // runs the queued jobs, then joins every worker

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace fakecloud
