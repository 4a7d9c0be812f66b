/*
 * Checks the transition effect's blending and its JSON round trip: push transitions at the halfway
 * point, a cross-fade at its start and middle, the refusals for bad times or input, and pictures
 * of unequal size. Each test blends into its first picture in place, then compares it with an
 * untouched twin built from the same seed.
 */
#include "FakeFrameSource.h"
#include "IKsVideoFrame.h"
#include "KsCompEffect.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {

// A planar picture whose every byte tells its plane, row and column apart from b's.
std::shared_ptr<IKsVideoFrame> ramp(int width, int height, int seed)
{
    // The base picture only supplies allocated I420 planes. Every visible byte is then overwritten
    // with (x*7 + y*3 + p*50 + seed) % 251, so seeds 0 and 100 give different bytes at the same
    // place.
    std::shared_ptr<IKsVideoFrame> f = FakeFrameSource::picture(width, height, 0);
    for (int p = 0; p < 3; ++p) {
        const int w = p ? width / 2 : width, h = p ? height / 2 : height;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                f->data[p][y * f->linesize[p] + x] = uint8_t((x * 7 + y * 3 + p * 50 + seed) % 251);
    }
    return f;
}

uint8_t at(const std::shared_ptr<IKsVideoFrame> &f, int p, int x, int y)
{
    return f->data[p][y * f->linesize[p] + x];
}

std::shared_ptr<KsCompEffect> effect(IKsCompEffect::EffType_t type, int64_t start, int64_t duration)
{
    auto e = std::make_shared<KsCompEffect>();
    e->setEffType(type);
    const EffectTimes times { start, duration };
    e->setTimes(&times);
    return e;
}

} // namespace

TEST(editor_composition_KsCompEffect, pushAtHalfMovesHalfTheWidth)
{
    struct Case
    {
        IKsCompEffect::EffType_t type;
        bool toLeft;
    };
    for (const Case c : { Case { IKsCompEffect::EffType_RightToLeft, true }, Case { IKsCompEffect::EffType_LeftToRight, false } }) {
        SCOPED_TRACE(c.type);
        auto a = ramp(1280, 720, 0), before = ramp(1280, 720, 0), b = ramp(1280, 720, 100);
        auto scratch = FakeFrameSource::picture(1280, 720, 0);
        auto e = effect(c.type, 1000000, 1000000);
        // The effect runs from 1.0 s to 2.0 s, so 1.5 s is its midpoint. The shift k is half a
        // plane's width: 640 luma columns, 320 chroma.
        ASSERT_EQ(e->blendFrames(1500000, a.get(), b.get(), scratch.get()), 0);
        for (int p = 0; p < 3; ++p) {
            const int w = p ? 640 : 1280, h = p ? 360 : 720, k = p ? 320 : 640;
            // Checks the first, middle and last rows, and columns on both sides of the seam. In a
            // left push, luma x = 0 shows before's column 640 and x = 640 shows b's column 0. A
            // right push puts b's column 640 at x = 0.
            for (int y : { 0, h / 2, h - 1 })
                for (int x : { 0, k - 1, k, w - 1 }) {
                    // Left push: a's right half moves to the left, b's left half follows it.
                    const uint8_t expected = c.toLeft ? (x < w - k ? at(before, p, x + k, y) : at(b, p, x - (w - k), y))
                                                      : (x < k ? at(b, p, x + (w - k), y) : at(before, p, x - k, y));
                    ASSERT_EQ(at(a, p, x, y), expected) << "plane " << p << " x " << x << " y " << y;
                }
        }
    }
}

TEST(editor_composition_KsCompEffect, crossFadeKeepsTheOutgoingPictureAtTheStart)
{
    auto a = ramp(640, 480, 0), before = ramp(640, 480, 0), b = ramp(640, 480, 100);
    auto scratch = FakeFrameSource::picture(640, 480, 0);
    auto e = effect(IKsCompEffect::EffType_Alpha, 0, 1000000);
    // At the effect's start nothing of b shows: every row of all three planes matches the copy
    // byte for byte over its visible width.
    ASSERT_EQ(e->blendFrames(0, a.get(), b.get(), scratch.get()), 0);
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < (p ? 240 : 480); ++y)
            ASSERT_EQ(0, memcmp(a->data[p] + y * a->linesize[p], before->data[p] + y * before->linesize[p], p ? 320 : 640));

    ASSERT_EQ(e->blendFrames(500000, a.get(), b.get(), scratch.get()), 0);
    const int alpha = KsCompEffect::alphaAt(0.5f);
    EXPECT_EQ(alpha, 127);
    for (int x : { 0, 101, 639 }) {
        // Blends with rounding: b = 100 over before = 0 gives (12700 + 127) / 255 = 50.
        const int expected = (at(b, 0, x, 9) * alpha + at(before, 0, x, 9) * (255 - alpha) + 127) / 255;
        EXPECT_EQ(at(a, 0, x, 9), expected) << x;
    }
}

TEST(editor_composition_KsCompEffect, blendRefusalsAndLimits)
{
    auto a = ramp(320, 240, 0), b = ramp(160, 120, 100), scratch = FakeFrameSource::picture(320, 240, 0);
    auto before = ramp(320, 240, 0);
    // A one-microsecond effect and a missing first picture both give -1. A time before the start
    // gives -2, and the end time itself gives 1 instead of a blend.
    EXPECT_EQ(effect(IKsCompEffect::EffType_Alpha, 0, 1)->blendFrames(0, a.get(), b.get(), scratch.get()), -1);
    EXPECT_EQ(effect(IKsCompEffect::EffType_Alpha, 0, 1000)->blendFrames(0, nullptr, b.get(), scratch.get()), -1);
    EXPECT_EQ(effect(IKsCompEffect::EffType_Alpha, 10, 1000)->blendFrames(9, a.get(), b.get(), scratch.get()), -2);
    EXPECT_EQ(effect(IKsCompEffect::EffType_RightToLeft, 0, 1000)->blendFrames(1000, a.get(), b.get(), scratch.get()), 1);
    // Type 4 takes one picture from each side, yet leaves a's luma as it was at the midpoint.
    auto other = effect(IKsCompEffect::EffType_t(4), 0, 1000);
    int first = 0, second = 0;
    other->getInputCounts(&first, &second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(other->blendFrames(500, a.get(), b.get(), scratch.get()), 0);
    for (int y = 0; y < 240; ++y)
        ASSERT_EQ(0, memcmp(a->data[0] + y * a->linesize[0], before->data[0] + y * before->linesize[0], 320));

    // Frames of different sizes mix only their common top-left area.
    ASSERT_EQ(effect(IKsCompEffect::EffType_RightToLeft, 0, 1000)->blendFrames(500, a.get(), b.get(), scratch.get()), 0);
    // The common area is b's 160 x 120, so the halfway shift is 80 pixels, not 160. That makes a's
    // pixel (0,0) take before's column 80.
    EXPECT_EQ(at(a, 0, 0, 0), at(before, 0, 80, 0));
    EXPECT_EQ(at(a, 0, 200, 130), at(before, 0, 200, 130)) << "outside the common area";
}

TEST(editor_composition_KsCompEffect, jsonKeepsTimesAndTypeButNoProject)
{
    auto e = effect(IKsCompEffect::EffType_LeftToRight, 2500000, 1000000);
    QJsonObject node;
    ASSERT_TRUE(e->getJSONObj(node));
    EXPECT_EQ(node.value("type").toString(), "effect");
    // proj_start is inserted as 1234.9 and reads back truncated to 1234. Duration and type survive
    // the round trip, but no project is attached, and a node whose type isn't effect is refused.
    node.insert("proj_start", 1234.9);
    KsCompEffect read;
    ASSERT_TRUE(read.fromJSONObj(node));
    EffectTimes times;
    read.getTimes(&times);
    EXPECT_EQ(times.proj_start, 1234);
    EXPECT_EQ(times.duration, 1000000);
    EXPECT_EQ(read.getEffType(), IKsCompEffect::EffType_LeftToRight);
    EXPECT_EQ(read.getProject(), nullptr);
    node.insert("type", "track");
    EXPECT_FALSE(read.fromJSONObj(node));
}
