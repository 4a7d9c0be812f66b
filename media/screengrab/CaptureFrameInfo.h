#pragma once

#include <cstdint>

// What a back end captured: placement of the rectangle on the screen and the frame layout.
struct CaptureFrameInfo
{
    int32_t format; // always 3: 32-bit BGRA
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    int32_t stride; // width x 4
};
