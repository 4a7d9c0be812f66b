#pragma once

#include <cstdint>

struct SwsContext;

// BGRA to planar I420 with libswscale, scaling to the requested size.
class CFFScaler
{
public:
    CFFScaler() = default;
    ~CFFScaler();
    CFFScaler(const CFFScaler &) = delete;
    CFFScaler &operator=(const CFFScaler &) = delete;

    // The output size; the service sets it to the capture size on every tick.
    void setDstSize(int width, int height);
    int dstWidth() const { return m_reqDstWidth; }
    int dstHeight() const { return m_reqDstHeight; }

    // dst holds Y (stride W), then U at W x H and V at W x H x 5/4 (strides W/2). Returns
    // the rows written (H), -10 when no context could be made, -21 without a context.
    int scale(int srcFormat, int srcWidth, int srcHeight, int srcStride, const uint8_t *src, uint8_t *dst);

private:
    SwsContext *m_context = nullptr;
    int m_srcWidth = 0;
    int m_srcHeight = 0;
    int m_srcFormat = 0;
    int m_dstWidth = 0;
    int m_dstHeight = 0;
    int m_reqDstWidth = 0;
    int m_reqDstHeight = 0;
};
