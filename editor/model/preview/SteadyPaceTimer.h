/*
 * Steady-clock pace timer whose only state is m_start, set at construction and by restart.
 */
#pragma once

#include "IKsPaceTimer.h"

#include <chrono>

class SteadyPaceTimer final : public IKsPaceTimer
{
public:
    SteadyPaceTimer();
    void restart() override;
    int64_t elapsedMs() const override;
    void sleepMs(int64_t milliseconds) override;

private:
    std::chrono::steady_clock::time_point m_start;
};
