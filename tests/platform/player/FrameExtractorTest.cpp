/*
 * Checks that FrameExtractor delivers the picture showing at a requested time, compared with
 * ffmpeg's decode through TestMedia. A request is set up with setSource() and setPosition() and
 * started by extract(). The answer comes later as one frameExtracted or error signal, which
 * QSignalSpy collects while waitUntil polls. extractAt() returns the picture as an image directly.
 */
#include "FrameExtractor.h"
#include "TestMedia.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(FrameExtractorTest, PictureAt100MsIsTheSourcePictureShowingThen)
{
    const QString clip = TestMedia::clipPath();
    FrameExtractor extractor;
    QSignalSpy extracted(&extractor, &FrameExtractor::frameExtracted);
    extractor.setSource(clip);
    extractor.setPosition(100);
    extractor.extract();
    ASSERT_TRUE(TestMedia::waitUntil([&] { return extracted.count() == 1; }));
    const QImage picture = extracted.at(0).at(0).value<QImage>();
    ASSERT_EQ(picture.size(), QSize(320, 240));

    // At 25 fps the frame showing at 100 ms is frame 2 (80 ms to 120 ms).
    const double sameFrame = TestMedia::meanDifference(picture, TestMedia::ffmpegFrame(clip, 2));
    const double nextFrame = TestMedia::meanDifference(picture, TestMedia::ffmpegFrame(clip, 3));
    const double oneSecond = TestMedia::meanDifference(picture, TestMedia::ffmpegFrame(clip, 25));
    EXPECT_GE(sameFrame, 0);
    EXPECT_LT(sameFrame, 2.0);
    EXPECT_LT(sameFrame, nextFrame);
    // The picture one second away must differ far more than the matching one: with sameFrame at
    // 1.0 it must exceed 7.5. The added 0.5 keeps the bound above zero when the match is exact.
    EXPECT_GT(oneSecond, 5 * (sameFrame + 0.5));
}

TEST(FrameExtractorTest, ReportsAnErrorWhenThereIsNoPicture)
{
    struct Case
    {
        const char *name;
        QString path;
        qint64 ms;
    };
    const Case cases[] = {
        { "empty source", QString(), 100 },
        { "missing file", QStringLiteral("/nonexistent/clip.mp4"), 100 },
        { "past the end", TestMedia::clipPath(), 60000 },
        { "negative time", TestMedia::clipPath(), -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FrameExtractor extractor;
        QSignalSpy extracted(&extractor, &FrameExtractor::frameExtracted);
        QSignalSpy failed(&extractor, &FrameExtractor::error);
        extractor.setSource(c.path);
        extractor.setPosition(c.ms);
        extractor.extract();
        // Each case must end in exactly one error with a non-empty message and no picture.
        EXPECT_TRUE(TestMedia::waitUntil([&] { return failed.count() == 1; }));
        EXPECT_EQ(extracted.count(), 0);
        EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
    }
}

TEST(FrameExtractorTest, OnlyTheNewestRequestReports)
{
    const QString clip = TestMedia::clipPath();
    FrameExtractor extractor;
    QSignalSpy extracted(&extractor, &FrameExtractor::frameExtracted);
    extractor.setSource(clip);
    extractor.setPosition(100);
    extractor.extract();
    // The second request replaces the first before either answers, so only the 2000 ms picture may
    // arrive: frame 50, at 40 ms a frame.
    extractor.setPosition(2000);
    extractor.extract();
    ASSERT_TRUE(TestMedia::waitUntil([&] { return extracted.count() >= 1; }));
    // Let a stale report, if one were on its way, arrive too.
    TestMedia::waitUntil([] { return false; }, 200);
    ASSERT_EQ(extracted.count(), 1);
    const QImage picture = extracted.at(0).at(0).value<QImage>();
    EXPECT_LT(TestMedia::meanDifference(picture, TestMedia::ffmpegFrame(clip, 50)), 2.0);
}

} // namespace

namespace {

// The still screen's pictures stand for the time until the next one: a picture asked for
// between two of them is the earlier one, as the player shows it.
TEST(FrameExtractorTest, StillScreenPictureIsTheOneShowingAtTheTime)
{
    const QString clip = TestMedia::stillScreenPath();
    const struct
    {
        qint64 atMs;
        qint64 shownMs;
        qint64 nextMs;
    } cases[] = { { 1100, 1000, 1200 }, { 1750, 1600, 1800 }, { 2990, 2800, 3000 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.atMs);
        const QImage at = FrameExtractor::extractAt(clip, c.atMs, QSize(320, 240));
        const QImage shown = FrameExtractor::extractAt(clip, c.shownMs, QSize(320, 240));
        const QImage next = FrameExtractor::extractAt(clip, c.nextMs, QSize(320, 240));
        ASSERT_FALSE(at.isNull());
        EXPECT_LT(TestMedia::meanDifference(at, shown), 2.0);
        // The next picture must differ clearly, so an answer rounded forward would fail.
        EXPECT_GT(TestMedia::meanDifference(at, next), 8.0);
    }
}

} // namespace
