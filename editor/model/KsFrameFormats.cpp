/*
 * Maps the editor's chroma codes to FFmpeg pixel formats and back. The five named layouts
 * round-trip, and any other value falls to I420 or YUV420P in either direction.
 */
#include "KsFrameFormats.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

int chromaToPixelFormat(int32_t chroma)
{
    switch (chroma) {
    case KsChromaRGB32:
        return AV_PIX_FMT_BGRA;
    case KsChromaRGB24:
        return AV_PIX_FMT_RGB24;
    case KsChromaNV12:
        return AV_PIX_FMT_NV12;
    case KsChromaUYVY:
        return AV_PIX_FMT_UYVY422;
    case KsChromaYUYV:
        return AV_PIX_FMT_YUYV422;
    default:
        return AV_PIX_FMT_YUV420P;
    }
}

int32_t pixelFormatToChroma(int pixelFormat)
{
    switch (pixelFormat) {
    case AV_PIX_FMT_BGRA:
        return KsChromaRGB32;
    case AV_PIX_FMT_RGB24:
        return KsChromaRGB24;
    case AV_PIX_FMT_NV12:
        return KsChromaNV12;
    case AV_PIX_FMT_UYVY422:
        return KsChromaUYVY;
    case AV_PIX_FMT_YUYV422:
        return KsChromaYUYV;
    default:
        // YUV420P lands here too, so it maps to I420 through the default.
        return KsChromaI420;
    }
}
