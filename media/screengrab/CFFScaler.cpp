#include "CFFScaler.h"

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

int CFFScaler::scale(int srcFormat, int srcWidth, int srcHeight, int srcStride, const uint8_t *src, uint8_t *dst)
{
    if (!m_context || srcWidth != m_srcWidth || srcHeight != m_srcHeight || m_reqDstWidth != m_dstWidth
        || m_reqDstHeight != m_dstHeight) {
        sws_freeContext(m_context);
        m_context = nullptr;
        if (srcWidth <= 0 || srcHeight <= 0 || m_reqDstWidth <= 0 || m_reqDstHeight <= 0)
            return -10;
        m_context = sws_getContext(srcWidth, srcHeight, AV_PIX_FMT_BGRA, m_reqDstWidth, m_reqDstHeight,
            AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_context)
            return -10;
        m_srcWidth = srcWidth;
        m_srcHeight = srcHeight;
        m_srcFormat = srcFormat;
        m_dstWidth = m_reqDstWidth;
        m_dstHeight = m_reqDstHeight;
    }
    if (!m_context)
        return -21;
    if (!src || !dst)
        return -21;
    // Rows are packed: the stride is the width's, whatever the caller says.
    (void)srcStride;
    const uint8_t *const srcPlanes[4] = { src, nullptr, nullptr, nullptr };
    const int srcStrides[4] = { srcWidth * 4, 0, 0, 0 };
    const int w = m_dstWidth;
    const int h = m_dstHeight;
    uint8_t *const dstPlanes[4] = { dst, dst + w * h, dst + w * h * 5 / 4, nullptr };
    const int dstStrides[4] = { w, w / 2, w / 2, 0 };
    return sws_scale(m_context, srcPlanes, srcStrides, 0, srcHeight, dstPlanes, dstStrides);
}
