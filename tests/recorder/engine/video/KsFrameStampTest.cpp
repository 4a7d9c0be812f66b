#include "KsFrameStamp.h"
#include "KsPacketStamps.h"
#include "KsVideoPipe.h"
#include "VideoTestFakes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const int64_t kRestart = -1;

// Each picture is stamped with the time it was taken; a late one moves no later one; pictures
// taken within one millisecond keep their order; a new recording starts again.
TEST(FrameStamp, eachPictureAtTheTimeItWasTaken)
{
    struct Case
    {
        const char *name;
        std::vector<int64_t> taken; // kRestart: a new recording
        std::vector<int64_t> want;
    };
    const Case cases[] = {
        { "onTime", { 0, 40, 80, 120 }, { 0, 40, 80, 120 } },
        { "lateCapture", { 0, 40, 125, 160, 200, 240 }, { 0, 40, 125, 160, 200, 240 } },
        { "lateThenCatchUp", { 0, 40, 175, 178, 200 }, { 0, 40, 175, 178, 200 } },
        { "earlyCapture", { 0, 40, 62, 120 }, { 0, 40, 62, 120 } },
        { "burstInOneMs", { 100, 100, 100, 140 }, { 100, 101, 102, 140 } },
        { "burstOverrunsTheClock", { 100, 100, 100, 101, 160 }, { 100, 101, 102, 103, 160 } },
        { "pausedClockResumes", { 360, 400, 400, 440, 480 }, { 360, 400, 401, 440, 480 } },
        { "slowThenFastCamera", { 0, 66, 133, 200, 216, 233, 250 }, { 0, 66, 133, 200, 216, 233, 250 } },
        { "newRecording", { 80, 120, kRestart, 0, 40 }, { 80, 120, 0, 40 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KsFrameStamp stamp;
        std::vector<int64_t> got;
        for (int64_t t : c.taken) {
            if (t == kRestart)
                stamp.restart();
            else
                got.push_back(stamp.stamp(t));
        }
        EXPECT_EQ(got, c.want);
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

// The codec's frame numbers on a packet become the times those frames were taken; decoding
// stamps before the first frame lie a frame period apart before it, and always rise.
TEST(PacketStamps, codecNumbersBecomeTakenTimes)
{
    struct Packet
    {
        int64_t pts, dts, wantPts, wantDts;
    };
    struct Case
    {
        const char *name;
        double fps;
        std::vector<int64_t> taken; // frame i taken at taken[i]
        std::vector<Packet> packets;
    };
    const Case cases[] = {
        { "noReordering", 25.0, { 10, 50, 90 }, { { 0, 0, 10, 10 }, { 1, 1, 50, 50 }, { 2, 2, 90, 90 } } },
        { "reorderedUneven", 25.0, { 100, 130, 250, 260, 300, 420 },
            { { 0, -2, 100, 20 }, { 3, -1, 260, 60 }, { 1, 0, 130, 100 }, { 2, 1, 250, 130 }, { 5, 2, 420, 250 },
                { 4, 3, 300, 260 } } },
        { "reorderedNtsc", 30000.0 / 1001.0, { 0, 33, 67, 100 },
            { { 0, -2, 0, -67 }, { 3, -1, 100, -34 }, { 1, 0, 33, 0 }, { 2, 1, 67, 33 } } },
        // A picture named twice by the codec's numbers is not in the map the second time:
        // the decoding stamp is kept rising and below the presentation stamp.
        { "unknownNumbers", 25.0, { 0, 40 }, { { 0, 0, 0, 0 }, { 1, 0, 40, 1 } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KsPacketStamps stamps;
        for (size_t i = 0; i < c.taken.size(); ++i)
            stamps.add(int64_t(i), c.taken[i], c.fps);
        for (const Packet &p : c.packets) {
            const KsPacketStamps::Stamps s = stamps.take(p.pts, p.dts);
            EXPECT_EQ(s.pts, p.wantPts) << p.pts;
            EXPECT_EQ(s.dts, p.wantDts) << p.dts;
        }
    }
}

// A new codec context numbers from the next frame on and its first decoding stamps lie
// before that frame: they stay after what the old context stamped. A new recording starts over.
TEST(PacketStamps, newContextKeepsDecodingStampsRising)
{
    KsPacketStamps stamps;
    for (int i = 0; i < 4; ++i)
        stamps.add(i, i * 10, 25.0);
    EXPECT_EQ(stamps.take(0, -2).dts, -80);
    EXPECT_EQ(stamps.take(1, -1).dts, -40);
    EXPECT_EQ(stamps.take(2, 0).dts, 0);
    EXPECT_EQ(stamps.take(3, 1).dts, 10);
    stamps.clearFrames();
    stamps.add(4, 45, 25.0);
    const KsPacketStamps::Stamps first = stamps.take(4, 2);
    EXPECT_EQ(first.pts, 45);
    EXPECT_EQ(first.dts, 11);
    stamps.restart();
    stamps.add(0, 0, 25.0);
    EXPECT_EQ(stamps.take(0, -2).dts, -80);
}

} // namespace
