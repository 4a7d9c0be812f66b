#pragma once

#include <cstdint>
#include <vector>

class TTexture2D;

// The virtual camera's picture as tests check it in converted frames: its counter read back
// after RGB to luma, and its colour bars compared with the pattern drawn afresh for that counter.
namespace FramePattern {

// The pattern's frame as a YUY2 texture (one reference, the caller's).
TTexture2D *yuy2Frame(int width, int height, uint32_t counter);
// The pattern's frame as B, G, R, A bytes.
std::vector<uint8_t> referenceArgb(int width, int height, uint32_t counter);

// Packed pixels of `bytesPerPixel` (3 or 4) bytes, in B, G, R order or R, G, B order.
struct Packed
{
    const uint8_t *pixels;
    int width;
    int height;
    int bytesPerPixel;
    bool rgbOrder;
};
bool readCounter(const Packed &picture, uint32_t *counter);
// Mean absolute difference per channel along a row through the bars, against the pattern.
double barRowDifference(const Packed &picture, uint32_t counter);
// Writes the picture as a PNG file (a test artefact).
bool savePng(const Packed &picture, const char *path);

} // namespace FramePattern
