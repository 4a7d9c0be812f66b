#pragma once

#include "IKsMediaTime.h"

#include <functional>
#include <mutex>

// Capture and encoder threads read the clock while the commander pauses and resumes it,
// so its state sits under a lock.
class KsMediaTime : public IKsMediaTime
{
public:
    // A monotonic time in milliseconds; tests inject their own.
    using TimeSource = std::function<int64_t()>;

    static int64_t steadyNowMs();

    explicit KsMediaTime(TimeSource source = &KsMediaTime::steadyNowMs);
    ~KsMediaTime() override = default;

    int64_t pause(const bool &p) override;
    int reset() override;
    int64_t getTime() override;

    bool isPaused() const;

private:
    TimeSource m_now;
    mutable std::mutex m_lock;
    int64_t m_restartMs = 0;
    bool m_paused = false;
    int64_t m_totalMs = 0;
};
