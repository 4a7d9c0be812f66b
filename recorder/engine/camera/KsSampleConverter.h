#pragma once

#include <cstdint>
#include <vector>

struct KsYUVImage;

// Turns camera samples (motion JPEG, YUY2, 24-bit RGB) into I420 with libyuv, optionally
// rotated and scaled. Not locked: the booth serialises access.
class KsSampleConverter
{
public:
    // Re-allocates the two work buffers (width x height x 2 bytes each).
    void setFormat(int width, int height, uint32_t fourcc, bool bottomUp);

    // Into one I420 block (Y pitch W, chroma pitch W/2): its size, or -11.
    int convertRaw(const uint8_t *data, int length, uint8_t *out);
    // Rotated by rotationDegrees and fitted into the destination with black bands: 0, or -11.
    int convertInto(const uint8_t *data, int length, const KsYUVImage &dst, int rotationDegrees);

private:
    int toPlanes(
        const uint8_t *data, int length, uint8_t *y, int pitchY, uint8_t *u, int pitchU, uint8_t *v, int pitchV) const;

    int m_width = 0;
    int m_height = 0;
    uint32_t m_fourcc = 0;
    bool m_bottomUp = true;
    std::vector<uint8_t> m_work;
    std::vector<uint8_t> m_rotated;
};
