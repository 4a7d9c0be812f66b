#include "KsAudioClockSync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

struct DriftCase
{
    const char *name;
    double deviceSpeed; // device frames per clock frame
    int packetFrames;
    int burstPackets; // packets that arrive together, as silence bursts do
};

void PrintTo(const DriftCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClockSyncDrift : public testing::TestWithParam<DriftCase>
{
};

// Ten minutes of a device whose clock differs from the recording clock: the delivered
// count stays within the tolerances of the clock all along, and ends on it after padTo.
TEST_P(ClockSyncDrift, StaysInStepForTenMinutes)
{
    const DriftCase &c = GetParam();
    const int rate = 48000;
    KsAudioClockSync sync(rate);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> jitter(0, rate / 200); // up to 5 ms late
    double deviceFrames = 0;
    int64_t worstLag = 0, worstLead = 0;
    const int64_t total = int64_t(rate) * 600;
    int pending = 0;
    for (int64_t clock = 0; clock < total; clock += c.packetFrames) {
        deviceFrames += c.packetFrames * c.deviceSpeed;
        while (deviceFrames >= c.packetFrames) {
            deviceFrames -= c.packetFrames;
            if (++pending < c.burstPackets)
                continue;
            const int64_t now = clock + jitter(random);
            for (; pending > 0; --pending)
                sync.plan(now, c.packetFrames);
            if (now > 10 * rate) {
                worstLag = std::max(worstLag, now - sync.deliveredFrames());
                worstLead = std::max(worstLead, sync.deliveredFrames() - now);
            }
        }
    }
    sync.padTo(total);
    EXPECT_GE(sync.deliveredFrames(), total);
    EXPECT_LE(sync.deliveredFrames(), total + rate * KsAudioClockSync::kAheadToleranceMs / 1000 + c.packetFrames);
    EXPECT_LE(worstLead, rate * KsAudioClockSync::kAheadToleranceMs / 1000 + c.packetFrames);
    // Between fills the lag may grow for one window plus a burst.
    EXPECT_LE(worstLag,
        rate * (KsAudioClockSync::kBehindToleranceMs + 20) / 1000 + int64_t(c.burstPackets + 1) * c.packetFrames
            + static_cast<int64_t>(std::abs(1 - c.deviceSpeed) * rate * KsAudioClockSync::kWindowMs / 1000));
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockSyncDrift,
    testing::Values(DriftCase { "Exact", 1.0, 480, 1 }, DriftCase { "FastDevice", 1.001, 480, 1 },
        DriftCase { "SlowDevice", 0.999, 480, 1 }, DriftCase { "SilenceBursts", 1.0, 480, 50 },
        DriftCase { "SlowDeviceInBursts", 0.9995, 441, 50 }),
    [](const testing::TestParamInfo<DriftCase> &info) { return std::string(info.param.name); });

TEST(ClockSync, FirstPacketIsPlacedAtTheClockAndBufferedSurplusIsDropped)
{
    KsAudioClockSync sync(1000);
    const KsAudioClockSync::Plan first = sync.plan(300, 10);
    EXPECT_EQ(first.silenceFrames, 290);
    EXPECT_EQ(first.dropFrames, 0);
    // A second's worth at once with the clock standing still: all but the tolerance goes.
    int64_t kept = 0;
    for (int i = 0; i < 100; ++i) {
        const KsAudioClockSync::Plan p = sync.plan(300, 10);
        kept += 10 - p.dropFrames;
    }
    EXPECT_LE(kept, KsAudioClockSync::kAheadToleranceMs + 10);
    EXPECT_EQ(sync.deliveredFrames(), 300 + kept);
}

// After a change of endpoint a source may keep a steady lead just below the tolerance, and on
// a busy machine now and then a stamp strays several milliseconds early. Such a packet is not
// surplus: cutting it clicked in the middle of the sound, seconds after the change. A burst
// beyond the tolerance is still cut at once.
TEST(ClockSync, AStampStrayingFromASteadyLeadCostsNoSound)
{
    const int rate = 48000;
    const int packet = 480;
    const int ms = rate / 1000;
    struct Case
    {
        int leadMs;
        bool cut;
    };
    for (const Case c : { Case { 17, false }, Case { 35, true } }) {
        SCOPED_TRACE(testing::Message() << "lead " << c.leadMs << " ms");
        KsAudioClockSync sync(rate);
        int64_t clock = rate;
        sync.plan(clock, packet);
        // The change of endpoint: a burst sets the lead, then the packets keep it.
        sync.plan(clock, c.leadMs * ms);
        int64_t worstLead = 0;
        for (int i = 0; i < 1000; ++i) {
            clock += packet;
            const int early = i % 150 == 149 ? 6 * ms : (i % 5 - 2) * ms / 2;
            sync.plan(clock - early, packet);
            worstLead = std::max(worstLead, sync.deliveredFrames() - clock);
        }
        if (c.cut) {
            EXPECT_LE(worstLead, KsAudioClockSync::kAheadToleranceMs * ms);
        } else {
            EXPECT_EQ(sync.droppedFrames(), 0);
            EXPECT_EQ(sync.deliveredFrames() - clock, c.leadMs * ms);
        }
    }
}

// A new source comes with a lead or a lag of its own: the start's first packets hold sound
// from before it, and an endpoint that takes over (a lost microphone's stand-in, its return)
// starts ahead of or behind where the last one ended. It is placed at the clock before any of
// its sound is kept; after that nothing of it is cut or padded for stamps that stray by a
// millisecond (the clock counts whole ones). A cut or a fill there cost a syllable at each
// start and change of microphone. A real burst later is still cut.
TEST(ClockSync, ANewSourceIsPlacedBeforeItsFirstSoundAndNothingOfItIsCutAfter)
{
    const int rate = 48000;
    const int ms = rate / 1000;
    const int packet = 20 * ms;
    struct Case
    {
        const char *name;
        bool atStart;
        double leadMs; // of the new sound's first packet over what the source delivered so far
    };
    const Case cases[]
        = { { "sound from before the start", true, 50 }, { "an endpoint just within the tolerance", false, 19.5 },
              { "an endpoint ahead", false, 35 }, { "an endpoint after a gap", false, -60 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KsAudioClockSync sync(rate);
        int64_t clock = 0;
        if (!c.atStart) {
            // The endpoint before keeps time for a second.
            for (int i = 0; i < 50; ++i)
                sync.plan(clock += packet, packet);
            sync.endpointChanged();
        }
        const int64_t firstEnd = sync.deliveredFrames() + packet - static_cast<int64_t>(c.leadMs * ms);
        bool kept = false;
        for (int i = 0; i < 250; ++i) {
            clock = firstEnd + int64_t(i) * packet;
            const int64_t stray = ((i + 1) % 3 - 1) * ms;
            // The recording clock has no time before its start.
            const KsAudioClockSync::Plan p = sync.plan(std::max<int64_t>(0, clock + stray), packet);
            if (kept) {
                EXPECT_EQ(p.dropFrames, 0) << "packet " << i;
                EXPECT_EQ(p.silenceFrames, 0) << "packet " << i;
            }
            kept = kept || p.dropFrames < packet;
        }
        EXPECT_NEAR(double(sync.deliveredFrames() - clock), 0.0, 2.0 * ms) << "placed at the clock";
        // A tenth of a second at once is buffered sound, cut down to the tolerance.
        const int64_t droppedBefore = sync.droppedFrames();
        for (int i = 0; i < 5; ++i)
            sync.plan(clock, packet);
        EXPECT_GE(sync.droppedFrames() - droppedBefore, (100 - KsAudioClockSync::kAheadToleranceMs) * ms);
        EXPECT_LE(sync.deliveredFrames() - clock, KsAudioClockSync::kAheadToleranceMs * ms);
    }
}

} // namespace
