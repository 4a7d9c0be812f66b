#pragma once

#include "VideoFormat.h"

#include <vector>

// Picks the capture format closest to a requested width; motion JPEG before YUY2 before
// anything else when widths are equally close. The requested height and the rate play no part.
class KsFormatChoice
{
public:
    // Index into formats (0 when none qualifies or the list is empty).
    static int choose(const std::vector<VideoFormat> &formats, int requestedWidth);
    static int score(uint32_t fourcc);
};
