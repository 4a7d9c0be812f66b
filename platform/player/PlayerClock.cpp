/*
 * Reads the steady clock as microseconds, the real clock behind playback pacing.
 */
#include "PlayerClock.h"

#include <chrono>

int64_t SteadyPlayerClock::nowUs() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
