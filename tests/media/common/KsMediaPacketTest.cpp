/*
 * Tests the buffer and packet types behind the media pipeline. CQueBuf reports through reserve
 * whether it allocated, kept or refused a block, and keeps its data start aligned within the
 * block. An IKsMediaPacket keeps a payload block across reset and reuses it while a request fits.
 * It refuses writes and sizes beyond that block, and stores video or audio info whose times
 * getTimes and setTimes reach. KsFrameRate turns a decimal fps into an exact rational, so
 * timestamps accumulate without drift.
 */
#include "CQueBuf.h"
#include "IKsMediaPacket.h"
#include "KsFrameRate.h"
#include "Releaser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

using PacketPtr = std::unique_ptr<IKsMediaPacket, Releaser>;

} // namespace

TEST(CQueBuf, reserveResults)
{
    CQueBuf buf;
    // A non-positive size is refused and allocates nothing.
    EXPECT_EQ(buf.reserve(0), -1);
    EXPECT_EQ(buf.reserve(-5), -1);
    EXPECT_EQ(buf.capacity, 0);
    EXPECT_EQ(buf.block, nullptr);

    ASSERT_EQ(buf.reserve(8), 0);
    ASSERT_EQ(buf.write("abcdefgh", 8), 0);
    // Return 1 means the existing 8-byte capacity already covers 4, so length and contents are
    // kept.
    EXPECT_EQ(buf.reserve(4), 1);
    EXPECT_EQ(buf.length, 8);
    EXPECT_EQ(std::memcmp(buf.data, "abcdefgh", 8), 0);
    // Growing discards the old contents.
    EXPECT_EQ(buf.reserve(100), 0);
    EXPECT_EQ(buf.length, 0);
    EXPECT_EQ(buf.capacity, 100);
}

TEST(CQueBuf, alignedDataStart)
{
    CQueBuf buf;
    buf.alignment = 16;
    ASSERT_EQ(buf.reserve(100), 0);
    // The block is over-allocated so that data can start on a 16-byte boundary: at most 15 spare
    // bytes, hence block + 100 + 15 = 115.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buf.data) % 16, 0u);
    EXPECT_GE(buf.data, buf.block);
    EXPECT_LE(buf.data + 100, buf.block + 115);
}

TEST(CQueBuf, writeChecksTheCapacity)
{
    CQueBuf buf;
    ASSERT_EQ(buf.reserve(4), 0);
    // A write beyond capacity is refused whole and leaves length at 0; nothing is partly written.
    EXPECT_EQ(buf.write("12345", 5), -1);
    EXPECT_EQ(buf.length, 0);
    EXPECT_EQ(buf.write("1234", 4), 0);
    EXPECT_EQ(buf.length, 4);
}

TEST(KsMediaPacket, createsAnEmptyAudioPacket)
{
    PacketPtr p(IKsMediaPacket::create());
    // A new packet defaults to Audio, with no payload block.
    EXPECT_EQ(p->getType(), IKsMediaPacket::Audio);
    EXPECT_EQ(p->getSize(), 0);
    EXPECT_EQ(p->getData(), nullptr);
    EXPECT_FALSE(p->isPhoto());
    p->setType(IKsMediaPacket::Photo);
    EXPECT_TRUE(p->isPhoto());
}

TEST(KsMediaPacket, infoRecordsAndTimes)
{
    PacketPtr p(IKsMediaPacket::create());
    // A null out-pointer is refused. No info has been set yet either.
    EXPECT_FALSE(p->getVideoInfo(nullptr));
    EXPECT_FALSE(p->getAudioInfo(nullptr));

    KsVideoPacketInfo v;
    v.keyFrame = true;
    v.width = 1280;
    v.height = 720;
    v.frameRateNum = 30000;
    v.frameRateDen = 1001;
    v.dts = 2002;
    v.pts = 3003;
    v.timeBaseDen = 30000;
    p->setVideoInfo(v);
    int64_t dts = 0, pts = 0;
    // getTimes reads dts and pts from the stored video info.
    EXPECT_TRUE(p->getTimes(dts, pts));
    EXPECT_EQ(dts, 2002);
    EXPECT_EQ(pts, 3003);

    // setTimes overwrites only the times in the video info; keyFrame and the frame rate stay as
    // set.
    p->setTimes(7, 9);
    KsVideoPacketInfo out;
    ASSERT_TRUE(p->getVideoInfo(&out));
    EXPECT_EQ(out.dts, 7);
    EXPECT_EQ(out.pts, 9);
    EXPECT_TRUE(out.keyFrame);
    EXPECT_EQ(out.frameRateDen, 1001);

    KsAudioPacketInfo a;
    a.sampleRate = a.timeBaseDen = 44100;
    a.pts = a.dts = 1024;
    p->setAudioInfo(a);
    KsAudioPacketInfo aout;
    ASSERT_TRUE(p->getAudioInfo(&aout));
    EXPECT_EQ(aout.pts, 1024);
    EXPECT_EQ(aout.timeBaseDen, 44100);
}

TEST(KsMediaPacket, resetKeepsThePayloadBlock)
{
    PacketPtr p(IKsMediaPacket::create());
    p->allocate(1000);
    uint8_t *block = p->getData();
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(p->writeData("xyz", 3), 0);
    EXPECT_EQ(p->getSize(), 3);
    p->reset();
    EXPECT_EQ(p->getSize(), 0);
    p->allocate(1000);
    // After reset, an allocate of the same or a smaller size reuses the same block, so the packet
    // can be refilled without reallocating.
    EXPECT_EQ(p->getData(), block);
    p->allocate(500);
    EXPECT_EQ(p->getData(), block);
}

TEST(KsMediaPacket, writesBeyondThePayloadAreRefused)
{
    PacketPtr p(IKsMediaPacket::create());
    const char bytes[16] = "0123456789abcde";
    // Before any allocate, there is no payload block to write into.
    EXPECT_EQ(p->writeData(bytes, 16), -1);
    p->allocate(8);
    EXPECT_EQ(p->writeData(bytes, 16), -1);
    EXPECT_EQ(p->getSize(), 0);
    EXPECT_EQ(p->writeData(bytes, 8), 0);
    // A size beyond the payload would let writers read past it.
    p->setSize(64);
    // setSize is clamped to the payload: 64 asked, 8 kept.
    EXPECT_EQ(p->getSize(), 8);
}

TEST(KsFrameRate, exactRationalsForDeviceRates)
{
    struct Case
    {
        double fps;
        int32_t num;
        int32_t den;
    };
    // Common NTSC-style rates map to n*1000/1001, 7.5 maps to 15/2, and zero or negative fps gives
    // the neutral 0/1.
    const Case cases[] = {
        { 25.0, 25, 1 },
        { 15.0, 15, 1 },
        { 29.97, 30000, 1001 },
        { 29.97002997, 30000, 1001 },
        { 23.976, 24000, 1001 },
        { 59.94, 60000, 1001 },
        { 7.5, 15, 2 },
        { 0.0, 0, 1 },
        { -3.0, 0, 1 },
    };
    for (const Case &c : cases) {
        const KsFrameRate r = KsFrameRate::fromFps(c.fps);
        EXPECT_EQ(r.num, c.num) << c.fps;
        EXPECT_EQ(r.den, c.den) << c.fps;
    }
    // 300 frames at 29.97 fps last as long as 300 * 1001 / 30000 s, not 300 / 29.
    const KsFrameRate ntsc = KsFrameRate::fromFps(29.97);
    // In a time base of 1/30000 s, each frame lasts 1001 ticks: 300 frames give 300300 ticks,
    // which is 10.01 s.
    EXPECT_EQ(ntsc.ptsOfFrame(300), 300 * 1001);
    EXPECT_DOUBLE_EQ(double(ntsc.ptsOfFrame(300)) / ntsc.num, 10.01);
}
