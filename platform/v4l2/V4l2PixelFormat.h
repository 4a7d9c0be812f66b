#pragma once

#include "VideoFormat.h"

// How a V4L2 pixel format is handed to the camera booth.
class V4l2PixelFormat
{
public:
    // Fills fourcc, deviceFourcc and topDown of *format from the driver's pixel format.
    static void describe(uint32_t pixelFormat, VideoFormat *format);
};
