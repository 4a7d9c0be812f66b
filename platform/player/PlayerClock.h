#pragma once

#include <cstdint>

// The one clock that paces a playback: audio is pushed and video presented against it.
// Tests hand in their own to drive playback without waiting.
class IPlayerClock
{
public:
    virtual ~IPlayerClock() = default;
    // Monotonic microseconds from any fixed origin.
    virtual int64_t nowUs() const = 0;
};

class SteadyPlayerClock final : public IPlayerClock
{
public:
    int64_t nowUs() const override;
};
