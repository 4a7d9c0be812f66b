// The transition previews are the editor's own transitions over two sample pictures.
#include "TransitionPreviewWriter.h"

#include <gtest/gtest.h>

using W = TransitionPreviewWriter;

TEST(TransitionPreview, FramesHoldTheSamplesAroundTheEditorsTransition)
{
    const QImage a = W::samplePicture(0);
    const QImage b = W::samplePicture(1);
    ASSERT_EQ(a.size(), QSize(W::kWidth, W::kHeight));
    ASSERT_NE(a, b);
    const int middle = W::kHoldFrames + W::kTransitionFrames / 2;
    for (int type : { 1, 2, 3 }) {
        EXPECT_EQ(W::frameAt(type, 0, a, b), a) << type;
        EXPECT_EQ(W::frameAt(type, W::kFrames - 1, a, b), b) << type;
        const QImage mid = W::frameAt(type, middle, a, b);
        EXPECT_NE(mid, a) << type;
        EXPECT_NE(mid, b) << type;
    }
    // Half-way: the fade mixes both pictures; a push right to left shows a's right part on the
    // left and b's left part on the right, a push left to right the other way round.
    const float p = float(middle - W::kHoldFrames) / W::kTransitionFrames;
    const int w = W::kWidth;
    const int k = int(w * p);
    const QImage fade = W::frameAt(1, middle, a, b);
    const QRgb mixed = fade.pixel(10, 10);
    EXPECT_NE(mixed, a.pixel(10, 10));
    EXPECT_NE(mixed, b.pixel(10, 10));
    const QImage toLeft = W::frameAt(2, middle, a, b);
    const QImage toRight = W::frameAt(3, middle, a, b);
    for (int y : { 50, W::kHeight / 2, W::kHeight - 1 }) {
        EXPECT_EQ(toLeft.pixel(0, y), a.pixel(k, y));
        EXPECT_EQ(toLeft.pixel(w - 1, y), b.pixel(k - 1, y));
        EXPECT_EQ(toRight.pixel(0, y), b.pixel(w - k, y));
        EXPECT_EQ(toRight.pixel(w - 1, y), a.pixel(w - 1 - k, y));
    }
}
