#pragma once

#include <cstdint>

struct SwsContext;

// BGRA to planar I420, scaling to the requested size. Same-size frames (every frame of a
// recording) go through libyuv, which converts them faster than libswscale at the same quality
// (bench_screengrab prints both); libswscale does the rest.
class CFFScaler
{
public:
    enum class Converter { Fastest, SwScale };

    CFFScaler() = default;
    ~CFFScaler();
    CFFScaler(const CFFScaler &) = delete;
    CFFScaler &operator=(const CFFScaler &) = delete;

    // The output size; the service sets it to the capture size on every tick.
    void setDstSize(int width, int height);
    int dstWidth() const { return m_reqDstWidth; }
    int dstHeight() const { return m_reqDstHeight; }
    // SwScale: always libswscale (the benchmark compares the two).
    void setConverter(Converter converter) { m_converter = converter; }

    // dst holds Y (stride W), then U at W x H and V at W x H x 5/4 (strides W/2). Returns
    // the rows written (H), -10 when no context could be made, -21 without a context.
    int scale(int srcFormat, int srcWidth, int srcHeight, int srcStride, const uint8_t *src, uint8_t *dst);

private:
    bool prepare(int srcFormat, int srcWidth, int srcHeight);

    SwsContext *m_context = nullptr;
    Converter m_converter = Converter::Fastest;
    int m_srcWidth = 0;
    int m_srcHeight = 0;
    int m_srcFormat = 0;
    int m_dstWidth = 0;
    int m_dstHeight = 0;
    int m_reqDstWidth = 0;
    int m_reqDstHeight = 0;
};
