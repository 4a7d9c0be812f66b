/*
 * Checks MediaDecoder on the TestMedia clip: what open() reports, decoding every frame in order to
 * the end, seeking, scaling, and refusals. Each readFrame() call fills one DecodedFrame, video or
 * sound, and returns Ok until the clip is drained. seek() sets where the next readFrame() starts.
 */
#include "MediaDecoder.h"
#include "TestMedia.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MediaDecoderTest, DescribesAndDecodesTheWholeClipInOrder)
{
    MediaDecoder decoder;
    ASSERT_EQ(decoder.open(TestMedia::clipPath()), MediaDecoder::Ok);
    const MediaInfo &info = decoder.info();
    EXPECT_TRUE(info.hasVideo);
    EXPECT_TRUE(info.hasAudio);
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 240);
    EXPECT_NEAR(info.frameRate, 25.0, 0.01);
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.channels, 1);
    EXPECT_NEAR(double(info.durationUs), 3e6, 1e5);

    int videoFrames = 0;
    int64_t lastVideoUs = -1;
    int64_t audioFrames = 0;
    DecodedFrame frame;
    int ret;
    // The loop stops on the first result other than Ok, which must be EndOfMedia.
    while ((ret = decoder.readFrame(frame)) == MediaDecoder::Ok) {
        if (frame.kind == DecodedFrame::Video) {
            EXPECT_GT(frame.ptsUs, lastVideoUs);
            EXPECT_EQ(frame.image.size(), QSize(320, 240));
            EXPECT_EQ(frame.image.format(), QImage::Format_RGB32);
            lastVideoUs = frame.ptsUs;
            ++videoFrames;
        } else {
            EXPECT_EQ(frame.channels, 1);
            audioFrames += frame.sampleFrames();
        }
    }
    EXPECT_EQ(ret, MediaDecoder::EndOfMedia);
    EXPECT_EQ(videoFrames, 75);
    // 75 pictures at 40 ms each put the last one at 74 x 40000 = 2960000 µs.
    EXPECT_EQ(lastVideoUs, 2960000);
    // The sound may differ from 3 x 44100 = 132300 sample frames by up to 2048.
    EXPECT_NEAR(double(audioFrames), 3 * 44100.0, 2048);
    // Drained stays drained.
    EXPECT_EQ(decoder.readFrame(frame), MediaDecoder::EndOfMedia);
}

TEST(MediaDecoderTest, SeekStartsAtTheFrameShowingAtTheTarget)
{
    struct Case
    {
        int64_t targetUs;
        int64_t framePtsUs;
    };
    // Each target maps to the picture covering it: 100000 lies in 80000 to 120000, and 2990000
    // lies in the last picture, from 2960000.
    const Case cases[] = { { 0, 0 }, { 100000, 80000 }, { 1500000, 1480000 }, { 2990000, 2960000 } };
    MediaDecoder decoder;
    ASSERT_EQ(decoder.open(TestMedia::clipPath()), MediaDecoder::Ok);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.targetUs);
        ASSERT_EQ(decoder.seek(c.targetUs), MediaDecoder::Ok);
        DecodedFrame frame;
        bool sawVideo = false;
        while (!sawVideo && decoder.readFrame(frame) == MediaDecoder::Ok) {
            // Nothing that ended before the target comes out, audio included.
            EXPECT_GT(frame.endUs(), c.targetUs);
            sawVideo = frame.kind == DecodedFrame::Video;
        }
        ASSERT_TRUE(sawVideo);
        EXPECT_EQ(frame.ptsUs, c.framePtsUs);
    }
}

TEST(MediaDecoderTest, ScalesLargePicturesDownKeepingTheirShape)
{
    MediaDecoder decoder;
    // A 320 x 240 picture capped at 160 x 160 halves to 160 x 120, keeping its 4:3 shape.
    decoder.setMaxVideoSize(QSize(160, 160));
    // Opening only the video stream leaves no sound to report.
    ASSERT_EQ(decoder.open(TestMedia::clipPath(), MediaDecoder::VideoStream), MediaDecoder::Ok);
    EXPECT_FALSE(decoder.info().hasAudio);
    DecodedFrame frame;
    ASSERT_EQ(decoder.readFrame(frame), MediaDecoder::Ok);
    EXPECT_EQ(frame.kind, DecodedFrame::Video);
    EXPECT_EQ(frame.image.size(), QSize(160, 120));
}

TEST(MediaDecoderTest, RefusesWhatItCannotRead)
{
    MediaDecoder decoder;
    DecodedFrame frame;
    // Before any open, reading and seeking both fail as not open.
    EXPECT_EQ(decoder.readFrame(frame), MediaDecoder::ErrorNotOpen);
    EXPECT_EQ(decoder.seek(0), MediaDecoder::ErrorNotOpen);
    EXPECT_EQ(decoder.open(QStringLiteral("/nonexistent/clip.mp4")), MediaDecoder::ErrorOpen);
    EXPECT_FALSE(decoder.isOpen());
}

} // namespace
