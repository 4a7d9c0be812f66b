#pragma once

#include <cstdint>

// Stream facts of one encoded video unit. Stamps count in units of 1/timeBaseDen s: for a
// rate num/den the time base is 1/num and frame n is stamped n x den (29.97 fps: 1/30000, 1001
// per frame), so fractional rates keep exact time.
struct KsVideoPacketInfo
{
    bool keyFrame = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameRateNum = 0;
    int32_t frameRateDen = 0;
    int64_t dts = 0;
    int64_t pts = 0;
    int32_t timeBaseDen = 0;
};
