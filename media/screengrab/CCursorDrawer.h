#pragma once

#include "CaptureFrameInfo.h"

#include <cstdint>

struct X11CursorImage;

// Draws the pointer and its highlights into a captured BGRA frame.
class CCursorDrawer
{
public:
    // Once per delivered frame. pointer is null when the pointer could not be read: then
    // nothing is drawn.
    static void drawCursorAndHighlights(uint8_t *frame, const CaptureFrameInfo &info, const X11CursorImage *pointer);

    // A disc of diameter d centred on the pointer, or with innerDiameter > 1 a ring with
    // that hole; colour 0xAARRGGBB drawn opaque. Nothing when the pointer lies outside.
    static void drawHighlightCircle(uint8_t *frame, const CaptureFrameInfo &info, int pointerX, int pointerY,
        int diameter, int innerDiameter, uint32_t color);

    // The pointer image with its hot spot on the pointer position; a pointer left of or
    // above the frame is drawn at its left or top edge.
    static void drawCursorImage(uint8_t *frame, const CaptureFrameInfo &info, const X11CursorImage &cursor);

    // Cursor pixels at least this opaque replace the frame pixel; fainter ones are skipped.
    static constexpr uint32_t kOpaqueAlpha = 0xB0;
    // Pixels at most this dark (R + G + B) are written pure black.
    static constexpr uint32_t kBlackSum = 60;
};
