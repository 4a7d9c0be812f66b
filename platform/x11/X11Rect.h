#pragma once

// A rectangle in root-window pixels.
struct X11Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// The part of r that lies inside a screen of the given size (empty when none does).
X11Rect intersectScreen(const X11Rect &r, int screenWidth, int screenHeight);

// Copies the on-screen part src (packed rows of src.width x 4 bytes, at srcRect in root
// coordinates) into dst, a packed BGRA frame of dstRect; pixels of dstRect off the screen
// become black.
void copyIntoFrame(
    const unsigned char *src, int srcStride, const X11Rect &srcRect, unsigned char *dst, const X11Rect &dstRect);
