#pragma once

#include <cstdint>

// A source's frame stamps on the recording clock. A picture is stamped with the time it was
// taken, in milliseconds, so it meets the sound captured at the same moment; two pictures
// taken within one millisecond keep their order one millisecond apart. Nothing is carried
// from a late picture to the ones after it.
class KsFrameStamp
{
public:
    // The stamp of a picture taken at takenMs, after those stamped since the last restart.
    int64_t stamp(int64_t takenMs);
    void restart() { m_last = -1; }

    // The camera's time-stamp base, kept for its log and snapshots: max(base, trunc(rate x
    // clock / 1000 - index)), except that the base stays put before any frame counted.
    static int64_t advance(int64_t base, double frameRate, int64_t clockMs, int64_t index, bool anyCounted);

private:
    int64_t m_last = -1;
};
