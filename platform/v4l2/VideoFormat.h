#pragma once

#include <cstdint>

constexpr uint32_t videoFourcc(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

// Codes the camera booth scores and converts. 24-bit B-G-R samples carry code 0, as a plain
// bitmap does; R-G-B ordered 24-bit samples keep the driver's own code.
constexpr uint32_t kFourccMjpg = videoFourcc('M', 'J', 'P', 'G');
constexpr uint32_t kFourccYuy2 = videoFourcc('Y', 'U', 'Y', '2');
constexpr uint32_t kFourccBgr24 = 0;
constexpr uint32_t kFourccRgb24 = videoFourcc('R', 'G', 'B', '3');
// Driver codes the virtual camera set offers besides the above: two-plane 4:2:0, and 32-bit
// B-G-R-X samples (the driver's "XBGR32").
constexpr uint32_t kFourccNv12 = videoFourcc('N', 'V', '1', '2');
constexpr uint32_t kFourccXrgb32 = videoFourcc('X', 'R', '2', '4');

// One capture format: size, pixel layout and frame interval.
struct VideoFormat
{
    int width = 0;
    int height = 0;
    uint32_t fourcc = 0; // the booth's code (see above); other layouts keep the driver's code
    uint32_t deviceFourcc = 0; // the driver's own pixel format, used to select this format again
    uint32_t intervalNum = 0; // seconds per frame = intervalNum / intervalDen
    uint32_t intervalDen = 0;
    bool topDown = true; // 24-bit RGB rows: false means a bottom-up bitmap

    double fps() const { return intervalNum ? double(intervalDen) / double(intervalNum) : 0.0; }
    bool sameLayout(const VideoFormat &o) const
    {
        return width == o.width && height == o.height && fourcc == o.fourcc && topDown == o.topDown;
    }
};
