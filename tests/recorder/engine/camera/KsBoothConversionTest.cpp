/*
 * Feeds hand-built camera samples through KsBooth's two conversion calls and checks the I420
 * pictures that come out. Each test opens the booth on a FakeVideoProvider through openWith, whose
 * one capture format sets the fourcc, size and row order the booth converts from. Results are
 * judged by mean luma over picture regions, by colour at one chroma sample and by a sentinel byte
 * past the output. Failure codes are compared as plain numbers.
 */
#include "FakeVideoDevice.h"
#include "JpegEncoder.h"
#include "KsBooth.h"
#include "KsYUVImage.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

namespace {

// The camera size used throughout; kI420Size is 64×32 luma bytes plus two 32×16 chroma planes,
// 2048 + 512 + 512 = 3072.
constexpr int W = 64, H = 32;
constexpr int kI420Size = W * H * 3 / 2;

// Pictures with a white top half and a black bottom half (or all red), in each layout.
enum class Picture { TopWhite, Red };

// Builds a packed 24-bit picture, 6144 bytes for 64×32. With bottomUp the first logical row is
// stored last, and with bgrOrder red and blue swap places. A positive extraBytes appends zero
// bytes, and a negative one cuts that many from the end.
std::vector<uint8_t> rgbSample(Picture p, bool bgrOrder, bool bottomUp, int extraBytes = 0)
{
    std::vector<uint8_t> s(size_t(W) * H * 3 + size_t(std::max(0, extraBytes)));
    for (int row = 0; row < H; ++row) {
        const int memRow = bottomUp ? H - 1 - row : row;
        for (int x = 0; x < W; ++x) {
            uint8_t r, g, b;
            if (p == Picture::Red) {
                r = 255, g = 0, b = 0;
            } else {
                // White covers logical rows 0 to 15 and black rows 16 to 31, whatever the storage
                // order.
                r = g = b = row < H / 2 ? 255 : 0;
            }
            uint8_t *px = &s[(size_t(memRow) * W + x) * 3];
            px[0] = bgrOrder ? b : r;
            px[1] = g;
            px[2] = bgrOrder ? r : b;
        }
    }
    if (extraBytes < 0)
        s.resize(s.size() - size_t(-extraBytes));
    return s;
}

// Builds YUY2 with four bytes per two pixels (Y, U, Y, V) and rows pitch bytes apart; bytes past
// the 128 a row needs stay zero. With fewer rows than H the white/black split still falls at row
// 16.
std::vector<uint8_t> yuy2Sample(int pitch, int rows = H)
{
    std::vector<uint8_t> s(size_t(pitch) * rows, 0);
    for (int row = 0; row < rows; ++row)
        for (int x = 0; x < W; x += 2) {
            uint8_t *p = &s[size_t(row) * pitch + size_t(x) * 2];
            p[0] = p[2] = row < H / 2 ? 235 : 16;
            p[1] = p[3] = 128;
        }
    return s;
}

// Takes the vector by value and drops its last by bytes; by must not exceed its size.
std::vector<uint8_t> shortened(std::vector<uint8_t> s, size_t by)
{
    s.resize(s.size() - by);
    return s;
}

// Encodes a white-over-black w×h picture with neutral chroma as a JPEG; with w = 128 it is a valid
// frame that does not match the 64×32 format.
std::vector<uint8_t> jpegSample(int w, int h)
{
    std::vector<uint8_t> y(size_t(w) * h), u(size_t(w / 2) * (h / 2), 128), v(u.size(), 128);
    for (int row = 0; row < h; ++row)
        std::fill_n(y.begin() + size_t(row) * w, w, row < h / 2 ? 235 : 16);
    std::vector<uint8_t> out;
    JpegEncoder().encode(y.data(), w, u.data(), w / 2, v.data(), w / 2, w, h, &out);
    return out;
}

double meanY(const uint8_t *y, int pitch, int x0, int y0, int w, int h)
{
    double sum = 0;
    for (int r = y0; r < y0 + h; ++r)
        for (int c = x0; c < x0 + w; ++c)
            sum += y[size_t(r) * pitch + c];
    return sum / (double(w) * h);
}

class ConversionFixture : public ::testing::Test
{
protected:
    FakeVideoProvider provider;
    KsBooth booth { &provider };
    KsCameraEntry front { "Front Camera", "/dev/v4l/by-id/usb-Front-video-index0", 0 };

    // Makes the fake camera offer one format and opens on it. ASSERT_EQ in this void helper
    // returns only from the helper, so a failed open does not end the calling test.
    void openWith(uint32_t fourcc, bool topDown = true)
    {
        provider.camera.formats = { fakeFormat(fourcc, W, H, topDown) };
        ASSERT_EQ(booth.openCamera(&front), 0);
    }
};

} // namespace

TEST_F(ConversionFixture, RawConversionTable)
{
    // Each case gives the open format, whether its rows run top-down, the raw sample, the expected
    // return (the I420 size on success) and the picture to check.
    const struct
    {
        const char *name;
        uint32_t fourcc;
        bool topDown;
        std::vector<uint8_t> sample;
        int expected;
        Picture picture;
    } cases[] = {
        { "motion jpeg", kFourccMjpg, true, jpegSample(W, H), kI420Size, Picture::TopWhite },
        { "motion jpeg of another size", kFourccMjpg, true, jpegSample(W * 2, H), -11, Picture::TopWhite },
        { "not a jpeg", kFourccMjpg, true, std::vector<uint8_t>(500, 0x42), -11, Picture::TopWhite },
        { "yuy2", kFourccYuy2, true, yuy2Sample(W * 2), kI420Size, Picture::TopWhite },
        { "yuy2 with padded rows", kFourccYuy2, true, yuy2Sample(W * 2 + 32), kI420Size, Picture::TopWhite },
        { "yuy2 one row short", kFourccYuy2, true, yuy2Sample(W * 2, H - 1), -11, Picture::TopWhite },
        { "yuy2 two bytes short", kFourccYuy2, true, shortened(yuy2Sample(W * 2), 2), -11, Picture::TopWhite },
        { "bottom-up bitmap turned upright", kFourccBgr24, false, rgbSample(Picture::TopWhite, true, true), kI420Size,
            Picture::TopWhite },
        { "top-down B-G-R kept upright", kFourccBgr24, true, rgbSample(Picture::TopWhite, true, false), kI420Size,
            Picture::TopWhite },
        { "top-down R-G-B kept upright", kFourccRgb24, true, rgbSample(Picture::TopWhite, false, false), kI420Size,
            Picture::TopWhite },
        { "B-G-R colours", kFourccBgr24, false, rgbSample(Picture::Red, true, true), kI420Size, Picture::Red },
        { "R-G-B colours", kFourccRgb24, true, rgbSample(Picture::Red, false, false), kI420Size, Picture::Red },
        { "rgb one byte long", kFourccBgr24, false, rgbSample(Picture::TopWhite, true, true, 1), -11,
            Picture::TopWhite },
        { "rgb one byte short", kFourccBgr24, false, rgbSample(Picture::TopWhite, true, true, -1), -11,
            Picture::TopWhite },
        { "unsupported fourcc", V4L2_PIX_FMT_NV12, true, std::vector<uint8_t>(size_t(kI420Size), 128), -11,
            Picture::TopWhite },
        { "unsupported packed 4:2:2 layout", V4L2_PIX_FMT_UYVY, true, std::vector<uint8_t>(size_t(W) * H * 2, 128), -11,
            Picture::TopWhite },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Closes first so each case reopens with its own format, because openCamera refuses while
        // a graph is built.
        booth.closeCamera();
        openWith(c.fourcc, c.topDown);
        // 4096 bytes of 0xAA leave room for the 3072-byte picture plus a tail whose first byte
        // must stay untouched.
        std::vector<uint8_t> out(size_t(W) * H * 2, 0xAA);
        const int length = int(c.sample.size());
        ASSERT_EQ(booth.convertFrameRaw(c.sample.data(), &length, out.data()), c.expected);
        if (c.expected < 0)
            continue;
        const uint8_t *y = out.data(), *u = y + W * H, *v = u + (W / 2) * (H / 2);
        if (c.picture == Picture::TopWhite) {
            // Rows 0–13 and 18–31 are measured, keeping two rows clear on each side of the edge at
            // row 16, where scaling or chroma may blend.
            EXPECT_GT(meanY(y, W, 0, 0, W, H / 2 - 2), 200);
            EXPECT_LT(meanY(y, W, 0, H / 2 + 2, W, H / 2 - 2), 40);
        } else {
            EXPECT_GT(v[0], 200); // red: strong Cr
            EXPECT_LT(u[0], 128);
        }
        EXPECT_EQ(out[size_t(kI420Size)], 0xAA); // nothing written past the picture
    }
}

TEST_F(ConversionFixture, NothingConvertsBeforeAFormatIsSet)
{
    std::vector<uint8_t> sample = yuy2Sample(W * 2), out(size_t(W) * H * 2);
    const int length = int(sample.size());
    // No format is known before openCamera, so both calls answer -1 even for a well-formed sample.
    EXPECT_EQ(booth.convertFrameRaw(sample.data(), &length, out.data()), -1);
    KsYUVImage image;
    EXPECT_EQ(booth.convertFrame(sample.data(), &length, &image), -1);
}

// A white block in the top-left quarter of the camera picture lands where the rotation puts it.
TEST_F(ConversionFixture, RotationTable)
{
    // Each rotation code, the angle it should select and the destination quarter the white block
    // should reach; code 7 lies outside 0–3 and gives 0 degrees.
    const struct
    {
        unsigned code;
        int degrees;
        bool right, bottom; // quarter of the destination holding the block
    } cases[] = {
        { 0, 0, false, false },
        { 1, 90, true, false },
        { 2, 180, true, true },
        { 3, 270, false, true },
        { 7, 0, false, false },
    };
    openWith(kFourccYuy2);
    // YUY2 with pitch 128: luma at even bytes and 128 at every odd byte, so both chroma channels
    // are neutral; white only where row < 16 and x < 32.
    std::vector<uint8_t> sample(size_t(W) * H * 2);
    for (int row = 0; row < H; ++row)
        for (int x = 0; x < W; ++x) {
            sample[(size_t(row) * W + x) * 2] = (row < H / 2 && x < W / 2) ? 235 : 16;
            sample[(size_t(row) * W + x) * 2 + 1] = 128;
        }
    const int length = int(sample.size());
    // The 48×48 destination is square, unlike the 2:1 camera picture, so the booth must scale as
    // well as rotate.
    const int D = 48;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        booth.setRotation(&c.code);
        EXPECT_EQ(booth.rotationDegrees(), c.degrees);
        std::vector<uint8_t> y(D * D, 0), u(D * D / 4, 0), v(D * D / 4, 0);
        KsYUVImage image;
        image.width = image.height = D;
        image.pitchY = D;
        image.pitchU = image.pitchV = D / 2;
        image.y = y.data();
        image.u = u.data();
        image.v = v.data();
        ASSERT_EQ(booth.convertFrame(sample.data(), &length, &image), 0);
        // Bit 0 of q picks the right half and bit 1 the bottom half; the block's quarter must
        // average above 80 and the rest below 30.
        for (int q = 0; q < 4; ++q) {
            const bool right = q & 1, bottom = q & 2;
            const double m = meanY(y.data(), D, right ? D / 2 : 0, bottom ? D / 2 : 0, D / 2, D / 2);
            if (right == c.right && bottom == c.bottom)
                EXPECT_GT(m, 80) << "quarter " << q;
            else
                EXPECT_LT(m, 30) << "quarter " << q;
        }
        // Only at 0 and 180 degrees does the picture stay wider than tall, so the first and last
        // luma bytes fall in the bands.
        if (c.degrees % 180 == 0) {
            // A wide picture in a square leaves black bands above and below.
            EXPECT_EQ(y[0], 16);
            EXPECT_EQ(y[size_t(D) * D - 1], 16);
            EXPECT_EQ(u[0], 128);
            EXPECT_EQ(v[0], 128);
        }
    }
}

TEST_F(ConversionFixture, SameSizeDestinationGetsTheFrameStraight)
{
    openWith(kFourccYuy2);
    const std::vector<uint8_t> sample = yuy2Sample(W * 2);
    const int length = int(sample.size());
    // Same size as the camera but with 80-byte luma rows and 40-byte chroma rows, so the booth
    // must honour the pitch rather than copy one block.
    const int pitch = W + 16;
    std::vector<uint8_t> y(size_t(pitch) * H, 0), u(size_t(pitch) * H / 2, 0), v(size_t(pitch) * H / 2, 0);
    KsYUVImage image;
    image.width = W;
    image.height = H;
    image.pitchY = pitch;
    image.pitchU = image.pitchV = pitch / 2;
    image.y = y.data();
    image.u = u.data();
    image.v = v.data();
    ASSERT_EQ(booth.convertFrame(sample.data(), &length, &image), 0);
    EXPECT_GT(meanY(y.data(), pitch, 0, 0, W, H / 2 - 1), 200);
    EXPECT_LT(meanY(y.data(), pitch, 0, H / 2 + 1, W, H / 2 - 1), 40);
    EXPECT_EQ(y[W], 0); // the row padding is not the picture's

    // Two bytes short of a full frame, convertFrame refuses as convertFrameRaw does.
    const int shortLength = length - 2;
    EXPECT_EQ(booth.convertFrame(sample.data(), &shortLength, &image), -11);
}
