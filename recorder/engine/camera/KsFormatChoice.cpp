/*
 * Scores capture formats and picks the one whose width is nearest the request, with the fourcc
 * score breaking ties.
 */
#include "KsFormatChoice.h"

#include <QDebug>

#include <cstdlib>

int KsFormatChoice::score(uint32_t fourcc)
{
    if (fourcc == kFourccMjpg)
        return 10;
    if (fourcc == kFourccYuy2)
        return 5;
    return 0;
}

int KsFormatChoice::choose(const std::vector<VideoFormat> &formats, int requestedWidth)
{
    int best = 0;
    // Larger than any expected width difference, so the first format always becomes the starting
    // candidate.
    int bestDistance = 16777216;
    int bestScore = -1;
    for (size_t i = 0; i < formats.size(); ++i) {
        const VideoFormat &f = formats[i];
        const int distance = std::abs(f.width - requestedWidth);
        const int s = score(f.fourcc);
        // A tie in both distance and score keeps the earlier format. With a requested width of
        // 1280, a YUY2 1280 followed by an MJPG 1280 picks the MJPG.
        if (distance < bestDistance || (distance == bestDistance && s > bestScore)) {
            best = int(i);
            bestDistance = distance;
            bestScore = s;
            qDebug() << "KsFormatChoice::choose"
                     << "select_cam_format mjpeg? " << (f.fourcc == kFourccMjpg) << "y2? " << (f.fourcc == kFourccYuy2)
                     << f.width << f.height << f.intervalNum << "/" << f.intervalDen;
        }
    }
    return best;
}
