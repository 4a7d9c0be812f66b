#pragma once

#include "ITickTimer.h"

#include <condition_variable>
#include <mutex>
#include <thread>

// Ticks on the steady clock at absolute times (start + n x period), so that late wake-ups
// do not add up; runs on its own thread "ScreenCapTimer".
class CPeriodicTimer : public ITickTimer
{
public:
    CPeriodicTimer() = default;
    ~CPeriodicTimer() override;

    int start(int periodMs, std::shared_ptr<CWaitEvent> event) override;
    void stop() override;

private:
    void run(int periodMs, std::shared_ptr<CWaitEvent> event);

    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};
