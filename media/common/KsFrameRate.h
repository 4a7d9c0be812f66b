#pragma once

#include <cstdint>

// An exact frame rate num/den. Packets of a stream at this rate use the time base 1/num and
// stamp frame n as n x den, so fractional rates (29.97 = 30000/1001) do not drift against audio.
struct KsFrameRate
{
    int32_t num = 0;
    int32_t den = 1;

    // The rational a device's floating-point rate stands for: the NTSC family (x 1000/1001)
    // exactly, whole rates as n/1, anything else to a millisecond of frame period accuracy
    // in 1/1000 steps. {0, 1} for rates at or below zero.
    static KsFrameRate fromFps(double fps);

    double fps() const { return den ? double(num) / den : 0.0; }
    // The stamp of frame n in units of 1/num seconds.
    int64_t ptsOfFrame(int64_t n) const { return n * den; }
};
