#pragma once

#include <cstdint>

// The virtual camera's picture: a black top band with the frame counter as a row of bit
// cells and as digits, and scrolling colour bars with a bouncing box below it. Tests read the
// counter back from the luma plane, which also tells whether a picture is upright.
class VirtualCameraPattern
{
public:
    static void draw(uint8_t *y, int strideY, uint8_t *u, int strideU, uint8_t *v, int strideV, int width, int height,
        uint32_t frame);

    // False when the bit cells are not where an upright picture has them (or fail their check).
    static bool readCounter(const uint8_t *y, int strideY, int width, int height, uint32_t *frame);

    // Frames counted modulo this.
    static constexpr uint32_t kCounterModulo = 1u << 20;
};
