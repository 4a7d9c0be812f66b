/*
 * Maps a driver pixel format to the booth's codes. Both JPEG names become MJPG, and three other
 * layouts get their booth code. Any other format keeps the driver's code, while deviceFourcc
 * always keeps the driver's value.
 */
#include "V4l2PixelFormat.h"

#include <linux/videodev2.h>

void V4l2PixelFormat::describe(uint32_t pixelFormat, VideoFormat *format)
{
    format->deviceFourcc = pixelFormat;
    format->topDown = true; // V4L2 frames are always top-down
    switch (pixelFormat) {
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG: // many webcams name their motion JPEG this way
        format->fourcc = kFourccMjpg;
        break;
    case V4L2_PIX_FMT_YUYV:
        format->fourcc = kFourccYuy2;
        break;
    case V4L2_PIX_FMT_BGR24:
        format->fourcc = kFourccBgr24;
        break;
    case V4L2_PIX_FMT_RGB24:
        format->fourcc = kFourccRgb24;
        break;
    default:
        format->fourcc = pixelFormat;
        break;
    }
}
