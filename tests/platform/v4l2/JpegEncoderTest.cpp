/*
 * Checks JpegEncoder in two ways. First, it encodes synthetic I420 pictures of several sizes,
 * decodes them again with libyuv and compares samples against the input. Second, it checks that
 * the encoder refuses input it cannot read whole and empties its output when it does.
 */
#include "JpegEncoder.h"

#include <gtest/gtest.h>
#include <libyuv/convert.h>

#include <cstdlib>

TEST(JpegEncoder, RoundTripKeepsThePicture)
{
    const struct
    {
        int width, height;
    } sizes[] = { { 640, 480 }, { 1280, 720 }, { 1920, 1080 }, { 320, 250 } }; // 250: a partial row of blocks
    JpegEncoder encoder(90);
    for (const auto &s : sizes) {
        // Chroma planes use rounded-up half sizes; for example, 320x250 gives 160x125.
        const int w = s.width, h = s.height, cw = (w + 1) / 2, ch = (h + 1) / 2;
        std::vector<uint8_t> y(size_t(w) * h), u(size_t(cw) * ch), v(size_t(cw) * ch);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                y[size_t(r) * w + c] = uint8_t(16 + (r * 200 / h)); // vertical ramp
        std::fill(u.begin(), u.end(), 90);
        std::fill(v.begin(), v.end(), 200);
        std::vector<uint8_t> jpeg;
        // One encoder is reused for every size, so it must cope with the dimensions changing
        // between calls.
        ASSERT_TRUE(encoder.encode(y.data(), w, u.data(), cw, v.data(), cw, w, h, &jpeg)) << w << "x" << h;
        ASSERT_GT(jpeg.size(), 100u);
        // 0xFF 0xD8 is the JPEG start-of-image marker.
        EXPECT_EQ(jpeg[0], 0xFF);
        EXPECT_EQ(jpeg[1], 0xD8);

        std::vector<uint8_t> y2(y.size()), u2(u.size()), v2(v.size());
        ASSERT_EQ(
            libyuv::MJPGToI420(jpeg.data(), jpeg.size(), y2.data(), w, u2.data(), cw, v2.data(), cw, w, h, w, h), 0);
        // Every 997th luma sample is compared, allowing a difference of up to 6 levels from the
        // source.
        for (size_t i = 0; i < y.size(); i += 997)
            EXPECT_LE(std::abs(int(y[i]) - int(y2[i])), 6) << i;
        EXPECT_LE(std::abs(int(u2[u2.size() / 2]) - 90), 4);
        EXPECT_LE(std::abs(int(v2[v2.size() / 2]) - 200), 4);
    }
}

TEST(JpegEncoder, RefusesWidthsItCannotReadWhole)
{
    JpegEncoder encoder;
    std::vector<uint8_t> plane(1000 * 10, 0), out { 1, 2, 3 };
    // Width 100 with exactly fitting strides is refused, and out is emptied on failure rather than
    // keeping its old bytes. Width zero is refused too.
    EXPECT_FALSE(encoder.encode(plane.data(), 100, plane.data(), 50, plane.data(), 50, 100, 10, &out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(encoder.encode(plane.data(), 0, plane.data(), 0, plane.data(), 0, 0, 10, &out));
}
