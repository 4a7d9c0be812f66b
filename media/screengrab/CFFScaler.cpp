/*
 * Converts BGRA frames to planar I420 at the requested size. prepare keeps one libswscale context
 * and rebuilds it only when the source or requested size changes; scale then uses libyuv for
 * same-size frames under the Fastest converter and the context otherwise.
 */
#include "CFFScaler.h"

#include <libyuv/convert_from_argb.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

CFFScaler::~CFFScaler()
{
    sws_freeContext(m_context);
}

void CFFScaler::setDstSize(int width, int height)
{
    m_reqDstWidth = width;
    m_reqDstHeight = height;
}

bool CFFScaler::prepare(int srcFormat, int srcWidth, int srcHeight)
{
    // The source format plays no part in the reuse test; the context is always made for BGRA
    // input.
    if (m_context && srcWidth == m_srcWidth && srcHeight == m_srcHeight && m_reqDstWidth == m_dstWidth
        && m_reqDstHeight == m_dstHeight)
        return true;
    sws_freeContext(m_context);
    m_context = nullptr;
    // An invalid or failed prepare leaves no context, so the next call tries again.
    if (srcWidth <= 0 || srcHeight <= 0 || m_reqDstWidth <= 0 || m_reqDstHeight <= 0)
        return false;
    m_context = sws_getContext(srcWidth, srcHeight, AV_PIX_FMT_BGRA, m_reqDstWidth, m_reqDstHeight, AV_PIX_FMT_YUV420P,
        SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_context)
        return false;
    m_srcWidth = srcWidth;
    m_srcHeight = srcHeight;
    m_srcFormat = srcFormat;
    m_dstWidth = m_reqDstWidth;
    m_dstHeight = m_reqDstHeight;
    return true;
}

int CFFScaler::scale(int srcFormat, int srcWidth, int srcHeight, int srcStride, const uint8_t *src, uint8_t *dst)
{
    if (!prepare(srcFormat, srcWidth, srcHeight))
        return -10;
    if (!src || !dst)
        return -21;
    // Rows are packed: the stride is the width's, whatever the caller says.
    (void)srcStride;
    const int w = m_dstWidth;
    const int h = m_dstHeight;
    // For 1920 x 1080: U starts at 2073600 and V at 2592000, and the image ends at 3110400 = W x H
    // x 3/2.
    uint8_t *const dstPlanes[4] = { dst, dst + w * h, dst + w * h * 5 / 4, nullptr };
    const int dstStrides[4] = { w, w / 2, w / 2, 0 };
    if (m_converter == Converter::Fastest && srcWidth == w && srcHeight == h) {
        // libyuv's "ARGB" is B, G, R, A in memory: our BGRA.
        if (libyuv::ARGBToI420(src, srcWidth * 4, dstPlanes[0], dstStrides[0], dstPlanes[1], dstStrides[1],
                dstPlanes[2], dstStrides[2], w, h)
            != 0)
            return -21;
        // libyuv writes every row, so H is reported.
        return h;
    }
    const uint8_t *const srcPlanes[4] = { src, nullptr, nullptr, nullptr };
    const int srcStrides[4] = { srcWidth * 4, 0, 0, 0 };
    // Returns the output slice height libswscale reports.
    return sws_scale(m_context, srcPlanes, srcStrides, 0, srcHeight, dstPlanes, dstStrides);
}
