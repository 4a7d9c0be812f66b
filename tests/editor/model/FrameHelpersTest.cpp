/*
 * Tests the frame helpers: the mapping between chroma codes and FFmpeg pixel formats, alpha
 * blending, the H.264 encoder lookup when two threads race, and the blank frames. It also covers
 * the FFmpeg frame wrappers, the video scaler, and the thumbnail helpers that FakeFrameSource
 * inherits from IKsFrameSource.
 */
#include "FakeFrameSource.h"

#include <BlankFrames.h>
#include <KsFFAudioFrame.h>
#include <KsFFVideoFrame.h>
#include <KsFrameHelpers.h>
#include <KsVideoScaler.h>

#include <QImage>
#include <QSize>
#include <QVector>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <gtest/gtest.h>

#include <thread>

TEST(editor_model_FrameFormatsTest, ChromaCodesAndPixelFormats)
{
    const std::pair<int32_t, int> table[] = {
        { KsChromaI420, AV_PIX_FMT_YUV420P },
        { KsChromaRGB32, AV_PIX_FMT_BGRA },
        { KsChromaRGB24, AV_PIX_FMT_RGB24 },
        { KsChromaNV12, AV_PIX_FMT_NV12 },
        { KsChromaUYVY, AV_PIX_FMT_UYVY422 },
        { KsChromaYUYV, AV_PIX_FMT_YUYV422 },
    };
    for (const auto &row : table) {
        EXPECT_EQ(chromaToPixelFormat(row.first), row.second);
        EXPECT_EQ(pixelFormatToChroma(row.second), row.first);
    }
    // Unknown chroma codes, here 6 and -1, fall back to YUV420P, and an unknown pixel format such
    // as GRAY8 falls back to I420.
    EXPECT_EQ(chromaToPixelFormat(6), AV_PIX_FMT_YUV420P);
    EXPECT_EQ(chromaToPixelFormat(-1), AV_PIX_FMT_YUV420P);
    EXPECT_EQ(pixelFormatToChroma(AV_PIX_FMT_GRAY8), KsChromaI420);
}

// Every alpha, every source and destination byte: the blend is the rounded weighted mean, so
// alpha 0 keeps dst and 255 gives src exactly.
TEST(editor_model_BlendAlphaTest, EveryByteAtEveryAlphaIsTheRoundedMean)
{
    // The 65536 bytes form one row of 16384 four-byte units; byte i pairs src i >> 8 with dst i &
    // 0xff, so each (src, dst) pair appears once.
    constexpr int kUnits = 256 * 256 / 4;
    std::vector<uint8_t> src(256 * 256), dst(256 * 256);
    for (int alpha = 0; alpha < 256; ++alpha) {
        // dst is refilled for each alpha because the blend writes into it.
        for (int i = 0; i < 256 * 256; ++i) {
            src[size_t(i)] = uint8_t(i >> 8);
            dst[size_t(i)] = uint8_t(i);
        }
        ASSERT_TRUE(blendAlpha(dst.data(), kUnits * 4, src.data(), kUnits * 4, kUnits, 1, alpha));
        for (int i = 0; i < 256 * 256; ++i) {
            const int s = i >> 8, d = i & 0xff;
            // For example, alpha 128, src 255 and dst 0 give (32640 + 127) / 255 = 128.
            const int expected = (s * alpha + d * (255 - alpha) + 127) / 255;
            ASSERT_EQ(dst[size_t(i)], expected) << "alpha " << alpha << " src " << s << " dst " << d;
        }
    }
}

TEST(editor_model_BlendAlphaTest, RowsUseTheirOwnStridesAndOnlyTheRegion)
{
    // 3 rows of one unit each, dst rows 12 bytes apart, src rows 8 apart.
    std::vector<uint8_t> dst(36, 10), src(24, 250);
    // At alpha 255 the first 4 bytes of each dst row become src's 250, while bytes 4 to 11,
    // outside the one-unit region, keep 10.
    blendAlpha(dst.data(), 12, src.data(), 8, 1, 3, 255);
    for (int row = 0; row < 3; ++row) {
        for (int b = 0; b < 12; ++b)
            EXPECT_EQ(dst[size_t(row * 12 + b)], b < 4 ? 250 : 10) << row << " " << b;
    }
}

TEST(editor_model_EnsureH264EncoderTest, TwoThreadsLookUpOnce)
{
    int results[2] = { 99, 99 };
    // Both threads race on the first lookup: one must see 0 and the other 1, and a later call
    // returns 1.
    std::thread a([&] { results[0] = ensureH264Encoder(); });
    std::thread b([&] { results[1] = ensureH264Encoder(); });
    a.join();
    b.join();
    ASSERT_NE(h264Encoder(), nullptr) << "the test machine has an H.264 encoder";
    EXPECT_EQ(std::min(results[0], results[1]), 0);
    EXPECT_EQ(std::max(results[0], results[1]), 1);
    EXPECT_EQ(ensureH264Encoder(), 1);
}

TEST(editor_model_BlankFramesTest, DefaultsAndReset)
{
    BlankFrames blanks;
    AudioFrameFormat audio;
    // The default blank sound is 1920 stereo 16-bit samples at 48 kHz, which is 40 ms.
    ASSERT_TRUE(blanks.audioFrame()->getFormat(&audio));
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.sampleRate, 48000);
    EXPECT_EQ(blanks.audioFrame()->size, 1920 * 2 * 2);

    AudioFormat audioFormat { 2, 48000, 16, 1 };
    VideoFormat videoFormat { KsChromaI420, 720, 480, 1, 25 };
    // reset with 1000000 µs resizes the blank sound to one second, 48000 samples, all zero.
    blanks.reset(&audioFormat, &videoFormat, 1000000);
    ASSERT_TRUE(blanks.audioFrame()->getFormat(&audio));
    EXPECT_EQ(blanks.audioFrame()->size, 48000 * 2 * 2);
    const uint8_t *samples = blanks.audioFrame()->data;
    EXPECT_TRUE(std::all_of(samples, samples + blanks.audioFrame()->size, [](uint8_t v) { return v == 0; }));

    std::shared_ptr<IKsVideoFrame> video;
    blanks.blankVideo(video);
    ASSERT_NE(video, nullptr);
    VideoFrameFormat format;
    ASSERT_TRUE(video->getFormat(&format));
    EXPECT_EQ(format.width, 720);
    EXPECT_EQ(format.height, 480);
    EXPECT_EQ(format.chroma, KsChromaI420);
    EXPECT_FLOAT_EQ(format.frameRate, 25.0f);
    // Blank I420 is black: Y is 16, and both chroma planes are 128 at half width and height.
    const int widths[3] = { 720, 360, 360 }, heights[3] = { 480, 240, 240 }, values[3] = { 16, 128, 128 };
    for (int plane = 0; plane < 3; ++plane) {
        for (int y = 0; y < heights[plane]; ++y) {
            const uint8_t *row = video->data[plane] + ptrdiff_t(y) * video->linesize[plane];
            ASSERT_TRUE(std::all_of(row, row + widths[plane], [&](uint8_t v) { return v == values[plane]; }))
                << "plane " << plane << " row " << y;
        }
    }
}

TEST(editor_model_FFFramesTest, FormatsReportTheWrappedFrame)
{
    auto audio = KsFFAudioFrame::create();
    // Wrapping no frame leaves data null and size 0, and getFormat refuses a null output.
    audio->init(nullptr);
    EXPECT_EQ(audio->data, nullptr);
    EXPECT_EQ(audio->size, 0);
    EXPECT_FALSE(audio->getFormat(nullptr));

    std::shared_ptr<KsFFVideoFrame> video = FakeFrameSource::picture(33, 17, 5000);
    VideoFrameFormat format;
    ASSERT_TRUE(video->getFormat(&format));
    EXPECT_EQ(format.chroma, KsChromaRGB32);
    EXPECT_EQ(format.width, 33);
    EXPECT_EQ(format.height, 17);
    // A fresh picture has pts 0; setFormat then stores a new pts that getFormat reads back.
    EXPECT_EQ(format.pts, 0);
    EXPECT_NE(video->getNativeFrame(), nullptr);
    EXPECT_FALSE(video->isContiguous());
    format.pts = 1234;
    video->setFormat(&format);
    VideoFrameFormat again;
    video->getFormat(&again);
    EXPECT_EQ(again.pts, 1234);
}

TEST(editor_model_VideoScalerTest, OutputSizeChromaAndTheSourceSizeForZero)
{
    KsVideoScaler scaler;
    std::shared_ptr<KsFFVideoFrame> source = FakeFrameSource::picture(64, 48, 0);
    std::shared_ptr<IKsVideoFrame> out;
    // Width and height 0 keep the source's 64 x 48; scale returns the output height, 48 here and
    // 24 after the resize.
    VideoScalerOutput output { KsChromaI420, 0, 0 };
    scaler.setOutput(&output);
    EXPECT_EQ(scaler.scale(source.get(), out), 48);
    VideoFrameFormat format;
    out->getFormat(&format);
    EXPECT_EQ(format.chroma, KsChromaI420);
    EXPECT_EQ(format.width, 64);
    EXPECT_EQ(format.height, 48);

    // A request made on another thread takes effect on the next scale.
    std::thread([&] {
        VideoScalerOutput small { KsChromaRGB24, 32, 24 };
        scaler.setOutput(&small);
    }).join();
    EXPECT_EQ(scaler.scale(source.get(), out), 24);
    out->getFormat(&format);
    EXPECT_EQ(format.chroma, KsChromaRGB24);
    EXPECT_EQ(format.width, 32);
    // Row 10 of the source has red 10 and green 245: the 2x smaller picture keeps the gradient.
    const uint8_t *row = out->data[0] + 5 * out->linesize[0];
    EXPECT_NEAR(row[0], 10, 2); // R
    EXPECT_NEAR(row[1], 245, 2); // G
}

TEST(editor_model_FrameSourceDefaultsTest, ThumbnailRowsCopyWithTheLineSize)
{
    FakeFrameSource source;
    source.width = 150; // rows of 600 bytes: padded in every aligned buffer
    source.height = 90;
    QImage image;
    // The picture at 7000 µs has blue 7000 / 1000 = 7, and red and green follow y, so a wrong row
    // step would show as skewed values.
    ASSERT_EQ(source.getThumbnail(7000, QSize(150, 90), &image), 0);
    ASSERT_EQ(image.size(), QSize(150, 90));
    for (int y = 0; y < 90; ++y) {
        for (int x : { 0, 77, 149 }) {
            const QRgb pixel = image.pixel(x, y);
            ASSERT_EQ(qRed(pixel), y) << x << "," << y;
            ASSERT_EQ(qGreen(pixel), 255 - y) << x << "," << y;
            ASSERT_EQ(qBlue(pixel), 7) << x << "," << y;
        }
    }
    // A default thumbnail is 160 x 120.
    EXPECT_EQ(source.getDefaultThumbnail(0, &image), 0);
    EXPECT_EQ(image.size(), QSize(160, 120));

    source.result = -3;
    // The source's error comes back unchanged.
    EXPECT_EQ(source.getThumbnail(0, QSize(160, 90), &image), -3);
}

TEST(editor_model_FrameSourceDefaultsTest, ThumbnailRowSpreadsOverTheDuration)
{
    struct Case
    {
        int64_t duration;
        int count;
        std::vector<int64_t> times;
    };
    // Times step by duration / count from 0, truncated, so 10000000 / 3 puts them 3333333 apart. A
    // duration of 99 yields none at count 4 while 100 yields step 25, and a count of 0 or below
    // yields none. In each case the starting image is gone, so the vector is emptied first.
    const Case cases[] = {
        { 99, 4, {} },
        { 100, 4, { 0, 25, 50, 75 } },
        { 10000000, 3, { 0, 3333333, 6666666 } },
        { 10000000, 0, {} },
        { 10000000, -2, {} },
    };
    for (const Case &c : cases) {
        FakeFrameSource source;
        source.duration = c.duration;
        QVector<QImage> images { QImage(1, 1, QImage::Format_RGB32) };
        EXPECT_EQ(source.getThumbnails(c.count, &images), int(c.times.size()));
        EXPECT_EQ(images.size(), int(c.times.size()));
        EXPECT_EQ(source.videoTimes, c.times);
    }
    // A failed picture leaves a null image in its place.
    FakeFrameSource failing;
    failing.duration = 1000;
    failing.result = -5;
    QVector<QImage> images;
    // A failing source still fills each slot.
    EXPECT_EQ(failing.getThumbnails(2, &images), 2);
    EXPECT_TRUE(images.at(0).isNull());
}
