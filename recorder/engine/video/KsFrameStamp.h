#pragma once

#include <cstdint>

// Keeps a source's frame stamps in step with the recording clock. A frame's stamp is
// base + index in frames of its rate; when the clock says more frames should have arrived
// than did, the base jumps forward. It never moves back, so stamps never repeat.
class KsFrameStamp
{
public:
    // The new base for a frame with this index at clockMs: max(base, trunc(rate x clock /
    // 1000 - index)), except that the base stays put before any frame counted.
    static int64_t advance(int64_t base, double frameRate, int64_t clockMs, int64_t index, bool anyCounted);
};
