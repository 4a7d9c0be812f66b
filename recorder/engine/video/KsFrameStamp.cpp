#include "KsFrameStamp.h"

#include <algorithm>

int64_t KsFrameStamp::stamp(int64_t takenMs)
{
    m_last = std::max(takenMs, m_last + 1);
    return m_last;
}

int64_t KsFrameStamp::advance(int64_t base, double frameRate, int64_t clockMs, int64_t index, bool anyCounted)
{
    const double expected = frameRate * double(clockMs) / 1000.0;
    const int64_t d = int64_t(expected - double(index));
    if (d > base && anyCounted)
        return d;
    return base;
}
