/*
 * Clips rectangles to the screen and copies a clipped capture into a full-size frame, zeroing what
 * fell outside. Both functions assume 4 bytes per pixel.
 */
#include "X11Rect.h"

#include <algorithm>
#include <cstring>

X11Rect intersectScreen(const X11Rect &r, int screenWidth, int screenHeight)
{
    // Example: r {-10, 5, 30, 20} on a 1920x1080 screen gives left 0, top 5, right 20 and bottom
    // 25, so the result is {0, 5, 20, 20}. A rect with no overlap keeps the clamped corner and has
    // zero size.
    const int left = std::max(r.x, 0);
    const int top = std::max(r.y, 0);
    const int right = std::min(r.x + r.width, screenWidth);
    const int bottom = std::min(r.y + r.height, screenHeight);
    if (right <= left || bottom <= top)
        return X11Rect { left, top, 0, 0 };
    return X11Rect { left, top, right - left, bottom - top };
}

void copyIntoFrame(
    const unsigned char *src, int srcStride, const X11Rect &srcRect, unsigned char *dst, const X11Rect &dstRect)
{
    const size_t dstStride = size_t(dstRect.width) * 4;
    if (srcRect.isEmpty()) {
        memset(dst, 0, dstStride * size_t(dstRect.height));
        return;
    }
    const int offX = srcRect.x - dstRect.x;
    const int offY = srcRect.y - dstRect.y;
    const size_t rowBytes = size_t(srcRect.width) * 4;
    // When the clipped part starts at the frame's left edge and has the same width, each row is
    // copied whole with no padding.
    const bool fullRows = offX == 0 && srcRect.width == dstRect.width;
    for (int row = 0; row < dstRect.height; ++row) {
        unsigned char *out = dst + dstStride * size_t(row);
        const int srcRow = row - offY;
        if (srcRow < 0 || srcRow >= srcRect.height) {
            memset(out, 0, dstStride);
            continue;
        }
        const unsigned char *in = src + size_t(srcStride) * size_t(srcRow);
        if (fullRows) {
            memcpy(out, in, rowBytes);
            continue;
        }
        // Otherwise each row is offX black pixels, then the source row, then black for the rest.
        // In the example above offX is 10, so 40 zero bytes lead, 80 bytes are copied, and 0
        // remain of the 120-byte row.
        memset(out, 0, size_t(offX) * 4);
        memcpy(out + size_t(offX) * 4, in, rowBytes);
        memset(out + size_t(offX) * 4 + rowBytes, 0, dstStride - size_t(offX) * 4 - rowBytes);
    }
}
