#include "KsAudioSamples.h"

namespace {

constexpr int64_t kUsPerSecond = 1000000;

// Division rounding toward minus infinity: -7 / 2 gives -4, where C++ gives -3.
int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

namespace KsAudioSamples {

int64_t sampleAt(int64_t timeUs, int rate)
{
    return rate > 0 ? floorDiv(timeUs * rate, kUsPerSecond) : 0;
}

int64_t sampleFrom(int64_t timeUs, int rate)
{
    return rate > 0 ? -floorDiv(-timeUs * rate, kUsPerSecond) : 0;
}

int64_t timeOf(int64_t sample, int rate)
{
    // Ceiling as minus the floor of the negation: sample 1 at 44.1 kHz gives 23 µs, which sampleAt
    // maps back to 1.
    return rate > 0 ? -floorDiv(-sample * kUsPerSecond, rate) : 0;
}

} // namespace KsAudioSamples
