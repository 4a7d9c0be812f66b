#pragma once

#include <cstddef>
#include <cstdint>

// The frame block that the service writes on request and clients copy: width and height, 512
// bytes never written, then packed 3-byte pixels (B, G, R), rows top to bottom, no padding.
struct TSharedFrameBlock
{
    int32_t width;
    int32_t height;
    uint8_t reserved[512];
    uint8_t pixels[41943040];
};

namespace FrameBlock {
constexpr size_t kSize = 41943560;
constexpr size_t kHeaderSize = 520;
constexpr size_t kPixelCapacity = kSize - kHeaderSize;

// Whether a frame of this size fits the pixel area at 3 bytes a pixel.
inline bool fits(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width * height * 3 <= int64_t(kPixelCapacity);
}
} // namespace FrameBlock

static_assert(sizeof(TSharedFrameBlock) == FrameBlock::kSize, "the block's layout is fixed");
