#pragma once

#include <cstdint>

// The elapsed timer the preview pump paces against. Tests hand in their own, which moves
// when they say so and whose sleeps cost no time.
class IKsPaceTimer
{
public:
    virtual ~IKsPaceTimer() = default;
    virtual void restart() = 0;
    virtual int64_t elapsedMs() const = 0;
    virtual void sleepMs(int64_t milliseconds) = 0;
};
