/*
 * Draws the pointer and its highlight into a captured 32-bit frame in place.
 * drawCursorAndHighlights picks the highlight from the button state taken for this frame and a
 * copy of the shared pointer settings, paints it with QPainter, then copies the pointer image over
 * it, so the pointer always lies on top of its highlight.
 */
#include "CCursorDrawer.h"

#include "CMouseDectector.h"
#include "CPointerSettings.h"

#include <X11CursorReader.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

void CCursorDrawer::drawCursorAndHighlights(uint8_t *frame, const CaptureFrameInfo &info, const X11CursorImage *pointer)
{
    if (!frame || !CPointerSettings::instance().showCursor() || !pointer)
        return;
    // Taken only when a pointer is drawn; each call counts a frame and may end a deferred click,
    // so it must run once per delivered frame.
    const int state = CMouseDectector::instance().takeStateForFrame();
    const PointerSettingsData settings = CPointerSettings::instance().snapshot();
    if (state == CMouseDectector::Left && settings.clickHighlightOn) {
        drawHighlightCircle(frame, info, pointer->x, pointer->y, settings.clickHighlight.outerDiameter,
            settings.clickHighlight.innerDiameter, uint32_t(settings.clickHighlight.leftColor));
    } else if (state == CMouseDectector::Right && settings.clickHighlightOn) {
        drawHighlightCircle(frame, info, pointer->x, pointer->y, settings.clickHighlight.outerDiameter,
            settings.clickHighlight.innerDiameter, uint32_t(settings.clickHighlight.rightColor));
    } else if (state == CMouseDectector::None && settings.cursorHighlightOn) {
        drawHighlightCircle(frame, info, pointer->x, pointer->y, settings.cursorHighlight.diameter, -1,
            uint32_t(settings.cursorHighlight.color));
    }
    drawCursorImage(frame, info, *pointer);
}

void CCursorDrawer::drawHighlightCircle(uint8_t *frame, const CaptureFrameInfo &info, int pointerX, int pointerY,
    int diameter, int innerDiameter, uint32_t color)
{
    if (!frame || !CPointerSettings::instance().showCursor() || diameter <= 0)
        return;
    const int x = pointerX - info.left;
    const int y = pointerY - info.top;
    if (x < 0 || y < 0 || x >= info.width || y >= info.height)
        return;
    // A pointer at root x 500 in a frame whose left is 100 sits at column 400; a diameter of 32
    // then puts the bounding square at 384 to 416.
    const int startX = x - diameter / 2;
    const int startY = y - diameter / 2;

    // The painter works on the frame in place; it clips to the frame by itself.
    QImage image(frame, info.width, info.height, info.stride, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(QRectF(startX, startY, diameter, diameter));
    if (innerDiameter > 1) {
        // Outer 32 and inner 12 give an offset of 16 - 6 = 10, a hole from 394 to 406 around 400,
        // which the odd-even fill leaves unpainted.
        const int offset = diameter / 2 - innerDiameter / 2;
        path.addEllipse(QRectF(startX + offset, startY + offset, innerDiameter, innerDiameter));
    }
    // The alpha byte is forced to 0xFF, so the highlight is always opaque whatever alpha the
    // setting holds.
    painter.fillPath(path, QColor::fromRgb(color | 0xFF000000u));
}

void CCursorDrawer::drawCursorImage(uint8_t *frame, const CaptureFrameInfo &info, const X11CursorImage &cursor)
{
    if (!frame || cursor.width <= 0 || cursor.height <= 0
        || cursor.pixels.size() < size_t(cursor.width) * size_t(cursor.height))
        return;
    // The hot spot lands on the pointer position; a negative result is clamped to 0, which shifts
    // the image inward rather than cutting off its left or top.
    const int x = std::max(0, cursor.x - info.left - cursor.hotX);
    const int y = std::max(0, cursor.y - info.top - cursor.hotY);
    const int drawWidth = std::min(cursor.width, info.width - x);
    const int drawHeight = std::min(cursor.height, info.height - y);
    if (drawWidth <= 0 || drawHeight <= 0)
        return;
    for (int row = 0; row < drawHeight; ++row) {
        auto *out = reinterpret_cast<uint32_t *>(frame + size_t(info.stride) * size_t(y + row)) + x;
        const uint32_t *in = cursor.pixels.data() + size_t(cursor.width) * size_t(row);
        for (int col = 0; col < drawWidth; ++col) {
            const uint32_t p = in[col];
            if ((p >> 24) < kOpaqueAlpha)
                continue;
            // R, G and B of 20 each sum to 60 and give opaque black; brighter pixels are copied as
            // they are, alpha byte included.
            const uint32_t sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
            out[col] = sum <= kBlackSum ? 0xFF000000u : p;
        }
    }
}
