#pragma once

#include <cstdint>

// The recording clock in milliseconds: the total of earlier runs plus the time since the
// last resume; pausing stops it.
class IKsMediaTime
{
public:
    virtual ~IKsMediaTime() = default;
    // true: stops the clock and returns the length of the run it ends; false: resumes it
    // (the paused time is not counted) and returns 0.
    virtual int64_t pause(const bool &p) = 0;
    // Back to zero, running. Returns 0.
    virtual int reset() = 0;
    virtual int64_t getTime() = 0;
};
