#include "KsFrameStamp.h"
#include "KsPacketStamps.h"
#include "KsVideoPipe.h"
#include "VideoTestFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// A capture timer at a fixed phase between two placed, its pictures a millisecond or two late
// now and then: rounding at the grid's half-way points splits them between two placed, one
// picture lost for every slot left empty. Here every picture keeps a slot of its own, and all
// keep the same offset from their time. The phases sit around the half-way point, at the slot
// and just after it.
TEST(FrameStamp, picturesAtTheTimersPhaseEachKeepTheirOwnSlot)
{
    for (const int phaseMs : { 19, 20, 21, 0, 39, 5 }) {
        SCOPED_TRACE(phaseMs);
        KsFrameStamp grid;
        std::vector<int64_t> placed;
        for (int k = 0; k < 100; ++k) {
            const int64_t jitterMs = (k * 7) % 3;
            placed.push_back(grid.place(40 * k + phaseMs + jitterMs, { 25, 1 }));
        }
        // The first picture shows from 0; from the second on, one slot a tick with no gap.
        EXPECT_EQ(placed[0], 0);
        for (size_t k = 2; k < placed.size(); ++k)
            EXPECT_EQ(placed[k], placed[k - 1] + 1) << "picture " << k;
        // The second picture's slot is the one nearest its time.
        EXPECT_LE(std::abs(placed[1] * 40 - (40 + phaseMs + 1)), 20);
    }
}

// Pictures that come late one by one do not move the phase: the next on-time picture is
// still placed by it, and a picture more than half a frame late takes the next slot, where
// the on-time picture after it is dropped.
TEST(FrameStamp, latePicturesLeaveThePhaseAlone)
{
    KsFrameStamp grid;
    std::vector<int64_t> placed;
    for (int k = 0; k < 60; ++k) {
        int64_t taken = 40 * k + 3;
        if (k % 10 == 5)
            taken += 15; // late, within half a frame
        if (k == 40)
            taken += 25; // late by more than half a frame
        placed.push_back(grid.place(taken, { 25, 1 }));
    }
    for (int k = 1; k < 60; ++k) {
        if (k == 41)
            EXPECT_EQ(placed[k], KsFrameStamp::kDrop);
        else if (k == 40)
            EXPECT_EQ(placed[k], 41);
        else
            EXPECT_EQ(placed[k], k) << "picture " << k;
    }
}

// A steady capture at any phase, with the jitter of a real timer, for a minute or more: the
// phase's median wavers across half a frame, and the slots must not follow it back and forth
// (each turn lost a picture). A capture that drifts against the grid is followed, one empty
// slot or one dropped picture at a time, and no stamp walks away from its picture's time.
TEST(FrameStamp, steadyCapturesKeepEveryPicture)
{
    struct Case
    {
        const char *name;
        KsFrameRate rate;
        int pictures;
        double periodMs;
        double phaseFrom, phaseTo; // where the pictures come between two slots, in frames
        int jitterMs; // each picture up to this much early or late
        int lateOneIn; // with a busy machine: one picture in this many is 3-12 ms late, or 0
        int maxDropped, maxSkipped;
    };
    const Case cases[] = {
        { "halfFrame", { 25, 1 }, 1500, 40.0, 0.5, 0.5, 2, 0, 0, 0 },
        { "slowDriftAcrossHalfFrame", { 25, 1 }, 1500, 40.0, 0.45, 0.55, 2, 0, 0, 1 },
        { "slowDriftBackAcrossHalfFrame", { 25, 1 }, 1500, 40.0, 0.55, 0.45, 2, 0, 1, 0 },
        { "phase30", { 25, 1 }, 1500, 40.0, 0.3, 0.3, 3, 0, 0, 0 },
        { "phase47", { 25, 1 }, 1500, 40.0, 0.47, 0.47, 3, 0, 0, 0 },
        { "phase49", { 25, 1 }, 1500, 40.0, 0.49, 0.49, 3, 0, 0, 0 },
        { "phase50", { 25, 1 }, 1500, 40.0, 0.5, 0.5, 3, 0, 0, 0 },
        { "phase51", { 25, 1 }, 1500, 40.0, 0.51, 0.51, 3, 0, 0, 0 },
        { "phase53", { 25, 1 }, 1500, 40.0, 0.53, 0.53, 3, 0, 0, 0 },
        { "phase70", { 25, 1 }, 1500, 40.0, 0.7, 0.7, 3, 0, 0, 0 },
        { "busyMachineNearHalfFrame", { 25, 1 }, 1500, 40.0, 0.45, 0.45, 1, 3, 0, 0 },
        // A 29.97 fps camera on the 30 fps grid it announced, and the other way round: one
        // slot in a thousand is left empty, or one picture in a thousand dropped.
        { "camera2997OnA30Grid", { 30, 1 }, 9000, 1001.0 / 30.0, 0.2, 0.2, 0, 0, 0, 10 },
        { "camera30OnA2997Grid", { 30000, 1001 }, 9000, 1000.0 / 30.0, 0.2, 0.2, 0, 0, 10, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const double frameMs = 1000.0 * c.rate.den / c.rate.num;
        std::mt19937 random(7);
        KsFrameStamp grid;
        int dropped = 0;
        int skipped = 0;
        int64_t previous = KsFrameStamp::kDrop;
        double farthest = 0; // from a picture's time to its slot's, in ms
        for (int k = 0; k < c.pictures; ++k) {
            const double phase = c.phaseFrom + (c.phaseTo - c.phaseFrom) * k / c.pictures;
            int64_t taken = 1000 + std::llround(k * c.periodMs + phase * frameMs);
            if (c.jitterMs > 0)
                taken += int64_t(random() % uint32_t(2 * c.jitterMs + 1)) - c.jitterMs;
            if (c.lateOneIn > 0 && random() % uint32_t(c.lateOneIn) == 0)
                taken += 3 + int64_t(random() % 10);
            const int64_t slot = grid.place(taken, c.rate);
            if (k == 0)
                continue; // shows from 0 whenever it came
            if (slot == KsFrameStamp::kDrop) {
                ++dropped;
                continue;
            }
            if (previous != KsFrameStamp::kDrop)
                skipped += int(slot - previous - 1);
            previous = slot;
            farthest = std::max(farthest, std::abs(slot * frameMs - double(taken)));
        }
        EXPECT_LE(dropped, c.maxDropped);
        EXPECT_LE(skipped, c.maxSkipped);
        // Half a frame, the margin the offset may pass it by, the jitter and a late picture.
        const double allowedMs = 0.75 * frameMs + c.jitterMs + (c.lateOneIn > 0 ? 12 : 0);
        EXPECT_LE(farthest, allowedMs);
    }
}

// With a clock a frame is taken at the clock's time whatever its rate; without one, at its
// place at its rate (a rate change moves the place of the frames after it).
TEST(FrameStamp, takenTimeFromTheClockOrTheRate)
{
    struct Case
    {
        bool clock;
        int64_t clockMs;
        int64_t index;
        double fps;
        int64_t want;
    };
    const Case cases[] = {
        { true, 1234, 10, 25.0, 1234 },
        { true, 1234, 10, 15.0, 1234 },
        { false, 0, 10, 25.0, 400 },
        { false, 0, 10, 30000.0 / 1001.0, 333 },
        { false, 0, 10, 0.0, 0 },
    };
    for (const Case &c : cases) {
        KsVideoPipe pipe;
        ManualMediaTime clock;
        clock.ms = c.clockMs;
        if (c.clock)
            pipe.clock = &clock;
        EXPECT_EQ(pipe.takenMs(c.index, c.fps), c.want) << c.index << " at " << c.fps;
    }
}

// The codec's picture numbers on a packet become those pictures' placed; decoding stamps
// before the first picture lie a slot apart before it, and always rise.
TEST(PacketStamps, codecNumbersBecomeSlots)
{
    struct Packet
    {
        int64_t pts, dts, wantPts, wantDts;
    };
    struct Case
    {
        const char *name;
        std::vector<int64_t> placed; // picture i shows in placed[i]
        std::vector<Packet> packets;
    };
    const Case cases[] = {
        { "noReordering", { 0, 1, 2 }, { { 0, 0, 0, 0 }, { 1, 1, 1, 1 }, { 2, 2, 2, 2 } } },
        { "reorderedWithGaps", { 0, 3, 6, 7, 8, 11 },
            { { 0, -2, 0, -2 }, { 3, -1, 7, -1 }, { 1, 0, 3, 0 }, { 2, 1, 6, 3 }, { 5, 2, 11, 6 }, { 4, 3, 8, 7 } } },
        // A picture named twice by the codec's numbers is not in the map the second time:
        // the decoding stamp is kept rising and below the presentation stamp.
        { "unknownNumbers", { 0, 1 }, { { 0, 0, 0, 0 }, { 1, 0, 1, 1 } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KsPacketStamps stamps;
        for (size_t i = 0; i < c.placed.size(); ++i)
            stamps.add(int64_t(i), c.placed[i]);
        for (const Packet &p : c.packets) {
            const KsPacketStamps::Stamps s = stamps.take(p.pts, p.dts);
            EXPECT_EQ(s.pts, p.wantPts) << p.pts;
            EXPECT_EQ(s.dts, p.wantDts) << p.dts;
        }
    }
}

// A new codec context numbers on from the next picture and its first decoding stamps lie
// before that picture: they stay after what the old context stamped. A new recording starts
// over.
TEST(PacketStamps, newContextKeepsDecodingStampsRising)
{
    KsPacketStamps stamps;
    for (int i = 0; i < 4; ++i)
        stamps.add(i, i);
    EXPECT_EQ(stamps.take(0, -2).dts, -2);
    EXPECT_EQ(stamps.take(1, -1).dts, -1);
    EXPECT_EQ(stamps.take(2, 0).dts, 0);
    EXPECT_EQ(stamps.take(3, 1).dts, 1);
    stamps.clearFrames();
    stamps.add(4, 4);
    const KsPacketStamps::Stamps first = stamps.take(4, 2);
    EXPECT_EQ(first.pts, 4);
    EXPECT_EQ(first.dts, 2);
    stamps.restart();
    stamps.add(0, 0);
    EXPECT_EQ(stamps.take(0, -2).dts, -2);
}

} // namespace
