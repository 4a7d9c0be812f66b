#include "KsFrameStamp.h"

int64_t KsFrameStamp::advance(int64_t base, double frameRate, int64_t clockMs, int64_t index, bool anyCounted)
{
    const double expected = frameRate * double(clockMs) / 1000.0;
    const int64_t d = int64_t(expected - double(index));
    if (d > base && anyCounted)
        return d;
    return base;
}
