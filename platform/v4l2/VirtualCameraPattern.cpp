/*
 * Draws the virtual camera's I420 test picture and reads its frame counter back. draw paints back
 * to front: bars copied down from one built row, rings in the lower third, and a box bouncing over
 * them. Last comes the top band, which blacks out everything above the bars and then carries 32
 * bit cells and the decimal frame number. readCounter samples the same cell grid from luma alone,
 * so both sides must derive the same cell size from width.
 */
#include "VirtualCameraPattern.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr int kCells = 32; // 4 guard, 20 counter, 8 check bits
constexpr uint32_t kGuard = 0xB; // 1011
// Limited-range luma black and white, on the same scale as the bars.
constexpr uint8_t kBlack = 16;
constexpr uint8_t kWhite = 235;

struct Yuv
{
    uint8_t y, u, v;
};
// BT.601 limited range colour bars.
constexpr Yuv kBars[8] = { { 235, 128, 128 }, { 210, 16, 146 }, { 170, 166, 16 }, { 145, 54, 34 }, { 106, 202, 222 },
    { 81, 90, 240 }, { 41, 240, 110 }, { 16, 128, 128 } };

// 3x5 digit glyphs, one row per 3 bits.
constexpr uint8_t kDigits[10][5] = {
    { 7, 5, 5, 5, 7 },
    { 2, 6, 2, 2, 7 },
    { 7, 1, 7, 4, 7 },
    { 7, 1, 7, 1, 7 },
    { 5, 5, 7, 1, 1 },
    { 7, 4, 7, 1, 7 },
    { 7, 4, 7, 5, 7 },
    { 7, 1, 1, 1, 1 },
    { 7, 5, 7, 5, 7 },
    { 7, 5, 7, 1, 7 },
};

// Gives the cell edge in pixels: 1280 gives 32 and 640 gives 16, while widths under 160 keep 4.
int cellSize(int width)
{
    return std::max(4, width / 40);
}

uint32_t checkBits(uint32_t counter)
{
    // Folds the counter's bytes together with XOR into 8 check bits.
    return (counter ^ (counter >> 8) ^ (counter >> 16) ^ 0x5A) & 0xFF;
}

uint32_t codeWord(uint32_t counter)
{
    // Bits 31 to 28 hold the guard, 27 to 8 the counter and 7 to 0 the check. A counter of 2^20
    // wraps to 0.
    counter %= VirtualCameraPattern::kCounterModulo;
    return kGuard << 28 | counter << 8 | checkBits(counter);
}

void fillRect(uint8_t *plane, int stride, int x0, int y0, int w, int h, int maxW, int maxH, uint8_t value)
{
    // Clips to the plane; a rectangle wholly outside it writes nothing.
    const int x1 = std::min(x0 + w, maxW), y1 = std::min(y0 + h, maxH);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    for (int yy = y0; yy < y1; ++yy)
        memset(plane + size_t(yy) * size_t(stride) + x0, value, size_t(std::max(0, x1 - x0)));
}

void drawDigits(uint8_t *y, int stride, int width, int height, int x, int top, int scale, uint32_t frame)
{
    char text[16];
    int n = 0;
    // Digits come out lowest first and are drawn in reverse. A uint32 has at most 10 digits, well
    // under the 15-digit cap.
    do {
        text[n++] = char('0' + frame % 10);
        frame /= 10;
    } while (frame && n < 15);
    // Each glyph is 3 cells wide plus a one-cell gap, hence the advance of 4 × scale.
    for (int i = n - 1; i >= 0; --i, x += 4 * scale) {
        const uint8_t *glyph = kDigits[text[i] - '0'];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (glyph[row] & (4 >> col))
                    fillRect(y, stride, x + col * scale, top + row * scale, scale, scale, width, height, kWhite);
    }
}

} // namespace

void VirtualCameraPattern::draw(
    uint8_t *y, int strideY, uint8_t *u, int strideU, uint8_t *v, int strideV, int width, int height, uint32_t frame)
{
    const int b = cellSize(width);
    // The band is 4 cells tall, clipped to height: at 720p, b is 32 and band is 128.
    const int band = std::min(height, 4 * b);
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;

    // Scrolling bars: one row built, then copied down.
    const int barWidth = std::max(1, width / 8);
    // The bars move 8 pixels per frame, wrapping at width.
    const int shift = int((uint64_t(frame) * 8) % uint64_t(width));
    if (band < height) {
        uint8_t *rowY = y + size_t(band) * size_t(strideY);
        for (int x = 0; x < width; ++x)
            rowY[x] = kBars[((x + shift) / barWidth) % 8].y;
        for (int yy = band + 1; yy < height; ++yy)
            memcpy(y + size_t(yy) * size_t(strideY), rowY, size_t(width));
    }
    const int chromaBand = band / 2;
    if (chromaBand < ch) {
        uint8_t *rowU = u + size_t(chromaBand) * size_t(strideU);
        uint8_t *rowV = v + size_t(chromaBand) * size_t(strideV);
        for (int x = 0; x < cw; ++x) {
            // Each chroma sample covers two luma columns, hence 2 × x.
            const Yuv &c = kBars[((2 * x + shift) / barWidth) % 8];
            rowU[x] = c.u;
            rowV[x] = c.v;
        }
        for (int yy = chromaBand + 1; yy < ch; ++yy) {
            memcpy(u + size_t(yy) * size_t(strideU), rowU, size_t(cw));
            memcpy(v + size_t(yy) * size_t(strideV), rowV, size_t(cw));
        }
    }

    // Rings of rising frequency in the lower third, moving outwards: detail like a real scene
    // has, so that compressed samples are of a camera's size rather than a flat picture's.
    static const auto ring = [] {
        std::array<uint8_t, 256> t {};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = uint8_t(128 + 90 * std::sin(i * 2 * M_PI / 256));
        return t;
    }();
    // Rings start at the lower third, but never above the band.
    const int ringTop = std::max(band, height * 2 / 3);
    const int scaleShift = width >= 1280 ? 7 : 6;
    for (int yy = ringTop; yy < height; ++yy) {
        uint8_t *row = y + size_t(yy) * size_t(strideY);
        // dy is negative, so the rings centre on the middle of the bottom edge.
        const int64_t dy = yy - height;
        for (int x = 0; x < width; ++x) {
            const int64_t dx = x - width / 2;
            // The squared distance is scaled down by 2^6, or 2^7 at widths of 1280 and more.
            // Subtracting frame × 6 moves the rings outwards, and & 255 wraps into the table.
            row[x] = ring[size_t(((dx * dx + dy * dy) >> scaleShift) - int64_t(frame) * 6) & 255];
        }
    }
    // Neutral chroma makes the rings grey.
    for (int yy = ringTop / 2; yy < ch; ++yy) {
        memset(u + size_t(yy) * size_t(strideU), 128, size_t(cw));
        memset(v + size_t(yy) * size_t(strideV), 128, size_t(cw));
    }

    // Bouncing box in the bar area.
    const int box = 4 * b;
    const int travel = std::max(1, width - box);
    // The box moves b/2+1 pixels per frame and bounces by reflecting over 2 × travel. At 1280
    // wide, box is 128, travel is 1152 and the step is 17.
    const int pos = int((uint64_t(frame) * uint64_t(b / 2 + 1)) % uint64_t(2 * travel));
    const int boxX = pos < travel ? pos : 2 * travel - pos;
    const int boxY = band + (height - band - box) / 2;
    fillRect(y, strideY, boxX, boxY, box, box, width, height, kWhite);
    fillRect(u, strideU, boxX / 2, boxY / 2, box / 2, box / 2, cw, ch, 128);
    fillRect(v, strideV, boxX / 2, boxY / 2, box / 2, box / 2, cw, ch, 128);

    // Black band with the counter.
    fillRect(y, strideY, 0, 0, width, band, width, height, kBlack);
    fillRect(u, strideU, 0, 0, cw, chromaBand, cw, ch, 128);
    fillRect(v, strideV, 0, 0, cw, chromaBand, cw, ch, 128);
    const uint32_t word = codeWord(frame);
    // Cell i carries bit 31−i at x = b + i × b, so the top bit is leftmost. The cells plus margins
    // need 34 × b, which is less than width.
    for (int i = 0; i < kCells; ++i)
        if (word & (0x80000000u >> i))
            fillRect(y, strideY, b + i * b, b, b, b, width, height, kWhite);
    // The digits sit under the cells at a quarter-cell scale.
    drawDigits(y, strideY, width, height, b, 2 * b + b / 4, std::max(1, b / 4), frame);
}

bool VirtualCameraPattern::readCounter(const uint8_t *y, int strideY, int width, int height, uint32_t *frame)
{
    const int b = cellSize(width);
    // Too small to hold the band and the row of cells.
    if (height < 4 * b || width < (kCells + 2) * b)
        return false;
    uint32_t word = 0;
    for (int i = 0; i < kCells; ++i) {
        // Average the middle of the cell, away from compression ringing at its edges.
        int sum = 0, count = 0;
        // At b = 32 this samples rows 40 to 55 and the 16 middle columns of each cell.
        for (int yy = b + b / 4; yy < 2 * b - b / 4; ++yy)
            for (int xx = b + i * b + b / 4; xx < b + (i + 1) * b - b / 4; ++xx, ++count)
                sum += y[size_t(yy) * size_t(strideY) + size_t(xx)];
        // A threshold of 128 lies between the black (16) and white (235) levels.
        word = word << 1 | (count && sum / count > 128 ? 1u : 0u);
    }
    const uint32_t counter = (word >> 8) & (kCounterModulo - 1);
    // An upside-down picture has no band at the top, so the guard or the check fails there.
    if (word >> 28 != kGuard || (word & 0xFF) != checkBits(counter))
        return false;
    *frame = counter;
    return true;
}
