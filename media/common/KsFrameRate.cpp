/*
 * Maps a floating-point rate to the nearest whole, NTSC or millisecond-step rational.
 */
#include "KsFrameRate.h"

#include <cmath>
#include <numeric>

KsFrameRate KsFrameRate::fromFps(double fps)
{
    // Written as a negation so that NaN also gives {0, 1}.
    if (!(fps > 0))
        return { 0, 1 };
    const double whole = std::round(fps);
    if (std::fabs(fps - whole) < 0.001)
        return { int32_t(whole), 1 };
    // 23.976, 29.97, 59.94 ...: whole x 1000 / 1001.
    const double ntscBase = std::round(fps * 1001.0 / 1000.0);
    if (std::fabs(fps - ntscBase * 1000.0 / 1001.0) < 0.001)
        return { int32_t(ntscBase * 1000), 1001 };
    // For example, 12.5 gives 12500/1000, which the gcd of 500 reduces to 25/2.
    const int32_t num = int32_t(std::llround(fps * 1000.0));
    const int32_t g = std::gcd(num, 1000);
    return { num / g, 1000 / g };
}
