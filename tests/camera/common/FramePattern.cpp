/*
 * Draws the virtual camera's pattern for a counter and checks converted pictures against it. draw
 * renders the pattern as I420 through VirtualCameraPattern, and yuy2Frame and referenceArgb
 * convert that picture with libyuv. readCounter turns packed pixels back into luma so
 * VirtualCameraPattern can find the counter. barRowDifference compares one row with a freshly
 * drawn reference. pixelBgr hides the channel order of a Packed picture from every reader.
 */
#include "FramePattern.h"

#include "FrameResults.h"
#include "TTexture2D.h"
#include "VirtualCameraPattern.h"

#include <QImage>

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from.h>

#include <algorithm>
#include <cstdlib>

namespace {

// y, u and v point into data. They stay valid through a move of the struct but not through a copy.
struct I420
{
    std::vector<uint8_t> data;
    uint8_t *y, *u, *v;
    int cw;
};

I420 draw(int w, int h, uint32_t counter)
{
    I420 p;
    // The chroma planes are half size, rounded up. For example, 641x481 gives 321x241 chroma, so
    // the buffer holds 641*481 + 2*321*241 bytes.
    p.cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    p.data.resize(size_t(w) * size_t(h) + 2 * size_t(p.cw) * size_t(ch));
    p.y = p.data.data();
    p.u = p.y + size_t(w) * size_t(h);
    p.v = p.u + size_t(p.cw) * size_t(ch);
    VirtualCameraPattern::draw(p.y, w, p.u, p.cw, p.v, p.cw, w, h, counter);
    return p;
}

// Row just below the counter band: bars only, away from the bouncing box.
int barRow(int width)
{
    // The cell is width/40 but never less than 4 pixels. At 640 wide the cell is 16, so the row is
    // 80.
    const int cell = std::max(4, width / 40);
    return 5 * cell;
}

void pixelBgr(const FramePattern::Packed &p, int x, int y, int out[3])
{
    // Rows are taken as tightly packed: the byte offset is (y*width + x)*bytesPerPixel.
    const uint8_t *px = p.pixels + (size_t(y) * size_t(p.width) + size_t(x)) * size_t(p.bytesPerPixel);
    out[0] = p.rgbOrder ? px[2] : px[0];
    out[1] = px[1];
    out[2] = p.rgbOrder ? px[0] : px[2];
}

} // namespace

TTexture2D *FramePattern::yuy2Frame(int width, int height, uint32_t counter)
{
    TTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = TextureFormat::kYuy2;
    TTexture2D *texture = TTexture2D::create(desc);
    const I420 p = draw(width, height, counter);
    libyuv::I420ToYUY2(p.y, width, p.u, p.cw, p.v, p.cw, texture->data(), texture->rowPitch(), width, height);
    return texture;
}

std::vector<uint8_t> FramePattern::referenceArgb(int width, int height, uint32_t counter)
{
    const I420 p = draw(width, height, counter);
    std::vector<uint8_t> argb(size_t(width) * size_t(height) * 4);
    libyuv::I420ToARGB(p.y, width, p.u, p.cw, p.v, p.cw, argb.data(), width * 4, width, height);
    return argb;
}

bool FramePattern::readCounter(const Packed &picture, uint32_t *counter)
{
    // The luma plane uses the picture's width as its stride, as the counter reader expects.
    std::vector<uint8_t> luma(size_t(picture.width) * size_t(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            int bgr[3];
            pixelBgr(picture, x, y, bgr);
            // BT.601 studio-range luma, as the camera's YUV had it.
            luma[size_t(y) * size_t(picture.width) + size_t(x)]
                = uint8_t((25 * bgr[0] + 129 * bgr[1] + 66 * bgr[2] + 128) / 256 + 16);
        }
    }
    return VirtualCameraPattern::readCounter(luma.data(), picture.width, picture.width, picture.height, counter);
}

double FramePattern::barRowDifference(const Packed &picture, uint32_t counter)
{
    // The sum runs over width pixels times three channels. For example, 3840 over 640 pixels gives
    // 2.0.
    const std::vector<uint8_t> reference = referenceArgb(picture.width, picture.height, counter);
    const int y = barRow(picture.width);
    long total = 0;
    for (int x = 0; x < picture.width; ++x) {
        int bgr[3];
        pixelBgr(picture, x, y, bgr);
        const uint8_t *ref = reference.data() + (size_t(y) * size_t(picture.width) + size_t(x)) * 4;
        for (int c = 0; c < 3; ++c)
            total += std::abs(bgr[c] - int(ref[c]));
    }
    return double(total) / (3.0 * picture.width);
}

bool FramePattern::savePng(const Packed &picture, const char *path)
{
    // RGB888 stores R, G, B, so each B, G, R triple is written in reverse.
    QImage image(picture.width, picture.height, QImage::Format_RGB888);
    for (int y = 0; y < picture.height; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < picture.width; ++x) {
            int bgr[3];
            pixelBgr(picture, x, y, bgr);
            line[3 * x] = uchar(bgr[2]);
            line[3 * x + 1] = uchar(bgr[1]);
            line[3 * x + 2] = uchar(bgr[0]);
        }
    }
    return image.save(QString::fromLocal8Bit(path), "PNG");
}
