#pragma once

// Picture controls every camera layer maps onto its own controls.
enum class VideoControl {
    Brightness,
    Contrast,
    Saturation,
};

struct VideoControlRange
{
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int defaultValue = 0;
    int flags = 0;
};
