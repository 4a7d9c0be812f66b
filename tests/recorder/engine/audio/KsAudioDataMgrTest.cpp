/*
 * Tests for the audio module manager, run against fake capture and mixer backends. The fixture
 * registers three fake endpoints in a shared world, and module() builds a manager over them. Each
 * test then sets the fake clock, delivers packets from captures and reads what the first live
 * mixer recorded: pushes, silence counts, starts, stops and drains. The worlds' created and
 * destroyed counters check that every capture a manager opens is freed. The later cases cover the
 * encoded-packet pool with its backlog, preview levels and state callbacks, and the level
 * computation over raw sample bytes.
 */
#include "KsAudioDataMgr.h"
#include "AudioModuleFakes.h"
#include "KsAudioLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using KsAudioModule::KsAudioDataMgr;
using LdAudio::SoundCapAPI::SoundCapFormat;

namespace {

const SoundCapFormat kStereoFloat48k { 2, 48000, 3, 32, 8 };
// The 44.1 kHz format belongs to "mic", so a 10 ms packet from it is 441 frames, as the drain test
// delivers.
const SoundCapFormat kMonoFloat44k { 1, 44100, 3, 32, 4 };

class AudioModuleFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Only mic and speakers carry a set flag; the default-set table picks exactly these two
        // and never usb, which is reached only by id.
        captures.endpoints["mic"] = { kMonoFloat44k, true, false };
        captures.endpoints["speakers"] = { kStereoFloat48k, false, true };
        captures.endpoints["usb"] = { kStereoFloat48k, false, false };
    }

    // Every call builds a new manager over the same two worlds, so live lists and counters add up
    // across managers in one test, as the state-callback test relies on.
    std::unique_ptr<KsAudioDataMgr> module(bool preview)
    {
        return std::make_unique<KsAudioDataMgr>(preview, fakeBackends(captures, mixers));
    }
    // Null when no live capture has that id, whether it never opened or was already destroyed.
    FakeCapture *capture(const std::string &id)
    {
        for (FakeCapture *c : captures.live)
            if (c->id == id)
                return c;
        return nullptr;
    }
    // With one manager in the test there is at most one live mixer, so the front is that
    // manager's.
    FakeMixer *mixer() { return mixers.live.empty() ? nullptr : mixers.live.front(); }
    // An endpoint that keeps time: one 10 ms packet (480 frames) per 10 ms of the clock, the
    // clock set to fromMs + 10, fromMs + 20, ... before each.
    static void deliverInStep(FakeCapture *c, FakeClock &clock, int packets, int64_t fromMs)
    {
        // Example: fromMs 5000 and 10 packets set the clock to 5010, 5020, ... 5100, so the last
        // push lands 100 ms after a start at 5000.
        for (int i = 1; i <= packets; ++i) {
            clock.nowMs = fromMs + 10 * i;
            c->deliver(480);
        }
    }

    FakeCapture::World captures;
    FakeMixer::World mixers;
    KsAudioParams params;
};

struct DefaultCase
{
    const char *name;
    int sourceSet;
    bool microphonePresent;
    int expectedResult;
    // Two cases list two sources; both put mic ahead of speakers whatever order the backends hold
    // them in.
    std::vector<std::string> expectedIds; // in mixer input order
    // One weight per mixer input, in the same order as expectedIds.
    std::vector<int> expectedWeights;
};

void PrintTo(const DefaultCase &c, std::ostream *os)
{
    *os << c.name;
}

class AudioModuleDefaults : public AudioModuleFixture, public testing::WithParamInterface<DefaultCase>
{
};

TEST_P(AudioModuleDefaults, OpensTheDefaultEndpointsOfTheSet)
{
    const DefaultCase &c = GetParam();
    if (!c.microphonePresent)
        captures.endpoints.erase("mic");
    auto m = module(false);
    ASSERT_EQ(m->initDefault(c.sourceSet, &params), c.expectedResult);
    ASSERT_EQ(m->sourceCount(), c.expectedIds.size());
    for (size_t i = 0; i < c.expectedIds.size(); ++i) {
        EXPECT_EQ(m->source(i).deviceId, c.expectedIds[i]);
        // Each source's index equals its position in the manager.
        EXPECT_EQ(m->source(i).index, static_cast<int>(i));
    }
    if (c.expectedIds.empty()) {
        // An init that opens nothing must not create a mixer at all.
        EXPECT_EQ(mixers.created, 0);
    } else {
        ASSERT_NE(mixer(), nullptr);
        ASSERT_EQ(mixer()->inputs.size(), c.expectedWeights.size());
        for (size_t i = 0; i < c.expectedWeights.size(); ++i)
            EXPECT_EQ(mixer()->inputs[i].weight, c.expectedWeights[i]);
        // The mixer output is 44.1 kHz whatever rate the inputs have; the encoded-packet test
        // stamps in the same base.
        EXPECT_EQ(mixer()->output.sampleRate, 44100);
        EXPECT_EQ(mixer()->output.bitsPerSample, -1);
    }
    // Failed default opens are freed at once; the rest with the module.
    m.reset();
    // The counts can only match if no capture outlived its manager.
    EXPECT_EQ(captures.created, captures.destroyed);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioModuleDefaults,
    testing::Values(DefaultCase { "SystemSound", 0, true, 0, { "speakers" }, { 1 } },
        DefaultCase { "Microphone", 1, true, 0, { "mic" }, { 9 } },
        DefaultCase { "BothMicrophoneFirst", 2, true, 0, { "mic", "speakers" }, { 9, 1 } },
        DefaultCase { "BothWithoutMicrophone", 2, false, 0, { "speakers" }, { 1 } },
        DefaultCase { "MicrophoneMissing", 1, false, -1, {}, {} }, DefaultCase { "UnknownSet", 3, true, -1, {}, {} }),
    [](const testing::TestParamInfo<DefaultCase> &info) { return std::string(info.param.name); });

TEST_F(AudioModuleFixture, OneMissingDeviceFailsTheInitAndLeavesNothingOpen)
{
    auto m = module(false);
    // The missing id makes the whole init fail after mic has already opened.
    EXPECT_EQ(m->init({ "mic", "gone" }, &params), 0x1000002);
    EXPECT_EQ(m->sourceCount(), 0u);
    EXPECT_TRUE(captures.live.empty());
    EXPECT_EQ(captures.created, captures.destroyed);
    // The source that never opened is not closed; only mic's one close is counted.
    EXPECT_EQ(captures.closes, 1) << "only the source that opened is closed";
    EXPECT_EQ(mixers.created, 0);
    // With no sources, start reports -2 even when a clock is given.
    EXPECT_EQ(m->start(nullptr), -2);
    FakeClock clock;
    EXPECT_EQ(m->start(&clock), -2);
}

TEST_F(AudioModuleFixture, StartChecksSourcesAndClock)
{
    auto m = module(false);
    EXPECT_EQ(m->start(nullptr), -2);
    ASSERT_EQ(m->init({ "mic" }, &params), 0);
    // With sources but no clock, start refuses with -1 before it touches the mixer.
    EXPECT_EQ(m->start(nullptr), -1);
    EXPECT_EQ(mixer()->starts, 0);
    FakeClock clock;
    EXPECT_EQ(m->start(&clock), 0);
    EXPECT_EQ(mixer()->starts, 1);
    EXPECT_TRUE(capture("mic")->started);
    EXPECT_EQ(m->stop(), 0);
    EXPECT_EQ(mixer()->stops, 1);
    // The mixer is destroyed by release, after stop.
    EXPECT_EQ(m->release(), 0);
    EXPECT_EQ(mixers.destroyed, 1);
    EXPECT_EQ(captures.created, captures.destroyed);
}

TEST_F(AudioModuleFixture, FailedCaptureStartStopsEverything)
{
    // Every fake capture now fails to start, so start returns that capture's error unchanged.
    captures.startResult = 0x1000008;
    auto m = module(false);
    ASSERT_EQ(m->init({ "mic", "usb" }, &params), 0);
    FakeClock clock;
    EXPECT_EQ(m->start(&clock), 0x1000008);
    // The mixer, started before the captures, is stopped again.
    EXPECT_EQ(mixer()->stops, 1);
}

TEST_F(AudioModuleFixture, PtsFollowTheClockAndStandStillThroughAPause)
{
    auto m = module(false);
    ASSERT_EQ(m->init({ "usb" }, &params), 0);
    FakeClock clock;
    clock.nowMs = 5000;
    ASSERT_EQ(m->start(&clock), 0);
    FakeCapture *usb = capture("usb");
    deliverInStep(usb, clock, 10, 5000);
    const int64_t beforePause = mixer()->pushes.back().pts;
    // 100 ms after a start at 5000, at 48 frames a millisecond: 4800.
    EXPECT_EQ(beforePause, 100 * 48);
    // Pause: the clock stands still while real time passes.
    m->pause();
    usb->deliver(480);
    const size_t pushesAtPause = mixer()->pushes.size();
    m->resume();
    clock.nowMs += 10;
    usb->deliver(480);
    ASSERT_EQ(mixer()->pushes.size(), pushesAtPause + 1);
    // After resume the clock stands at 5110, so the pts is 110 × 48 = 5280 = 4800 + 480. The pause
    // left no gap.
    EXPECT_EQ(mixer()->pushes.back().pts, beforePause + 480) << "continues after the pause";
    EXPECT_EQ(mixer()->samplesOf(0, true), 0) << "no silence while the data keeps pace";
}

// Sound read late (a busy machine) is stamped when it was captured, on the same clock as the
// picture, not when it reached the module.
TEST_F(AudioModuleFixture, PtsComeFromTheCaptureTimeNotTheReadingTime)
{
    auto m = module(false);
    ASSERT_EQ(m->init({ "usb" }, &params), 0);
    FakeClock clock;
    clock.nowMs = 5000;
    ASSERT_EQ(m->start(&clock), 0);
    clock.nowMs = 5100;
    // The packet was captured 60 ms before the read at 5100, so it is stamped at 5040, 40 ms after
    // the start.
    capture("usb")->deliverCaptured(480, 60);
    ASSERT_FALSE(mixer()->pushes.empty());
    // 48 frames a millisecond; the steady clock moves on a little while the test runs.
    EXPECT_NEAR(double(mixer()->pushes.back().pts), 40 * 48, 2 * 48);
    clock.nowMs = 5110;
    capture("usb")->deliver(480);
    // 5110 − 5000 = 110 ms, times 48.
    EXPECT_EQ(mixer()->pushes.back().pts, 110 * 48) << "no capture time known: now";
}

TEST_F(AudioModuleFixture, AudioBufferedDuringAPauseIsNotRecorded)
{
    auto m = module(false);
    ASSERT_EQ(m->init({ "usb" }, &params), 0);
    FakeClock clock;
    ASSERT_EQ(m->start(&clock), 0);
    FakeCapture *usb = capture("usb");
    // A first second of audio in step: 48000 frames, 0 to 1000 ms.
    deliverInStep(usb, clock, 100, 0);
    m->pause();
    m->resume();
    // The endpoint hands over its buffered second at once, before any new audio.
    for (int i = 0; i < 100; ++i)
        usb->deliver(480);
    const int64_t kept = mixer()->samplesOf(0, false);
    // The 48000 from the first second, plus one packet, plus the 20 ms tolerance (960 frames).
    EXPECT_LE(kept, 48000 + 480 + 48000 * 20 / 1000) << "at most the tolerance passes";
    // The clock moves on from 1000 ms to 2000 ms, so silence and kept sound together must come to
    // about 96000 frames.
    deliverInStep(usb, clock, 100, 1000);
    // Two seconds of clock, two seconds of audio (within one packet and the tolerance).
    EXPECT_NEAR(static_cast<double>(mixer()->samplesOf(0, false) + mixer()->samplesOf(0, true)), 96000.0, 480 + 960);
}

TEST_F(AudioModuleFixture, LateFirstPacketGetsSilenceAheadOfIt)
{
    auto m = module(false);
    ASSERT_EQ(m->init({ "usb" }, &params), 0);
    FakeClock clock;
    ASSERT_EQ(m->start(&clock), 0);
    clock.nowMs = 200;
    capture("usb")->deliver(480);
    // The packet ends at the clock: 200 × 48 = 9600 frames, less its own 480, leaves 9120 of
    // silence ahead of it.
    EXPECT_EQ(mixer()->samplesOf(0, true), 200 * 48 - 480);
    EXPECT_TRUE(mixer()->pushes.front().silent);
}

// The capture library tells of another endpoint before its first packet, whose first packets
// come at once, ahead of the clock: they go before any of its sound is kept, and what is kept
// is one stretch to the end (a packet cut out after it had begun was a click).
TEST_F(AudioModuleFixture, AnotherEndpointIsPlacedAtTheClockBeforeItsSoundIsKept)
{
    auto m = module(false);
    ASSERT_EQ(m->init({ "usb" }, &params), 0);
    FakeClock clock;
    ASSERT_EQ(m->start(&clock), 0);
    FakeCapture *usb = capture("usb");
    deliverInStep(usb, clock, 50, 0);
    const size_t before = mixer()->pushes.size();
    usb->notify->onCaptureEndpointChanged("speakers");
    std::vector<unsigned char> sent;
    for (int i = 0; i < 23; ++i) {
        // The first three packets arrive with the clock still at 500 ms, ahead of it; the next
        // twenty keep step at 10 ms each.
        if (i >= 3)
            clock.nowMs += 10;
        // Each packet carries its own byte, so the pushes show which packets were kept.
        sent.push_back(static_cast<unsigned char>(0x20 + i));
        usb->deliver(480, sent.back());
    }
    std::vector<unsigned char> kept;
    for (size_t i = before; i < mixer()->pushes.size(); ++i) {
        const FakeMixer::Push &p = mixer()->pushes[i];
        EXPECT_EQ(p.samples, 480) << "push " << i;
        kept.push_back(p.value);
    }
    ASSERT_FALSE(kept.empty());
    // Comparing from the back checks that what was kept is a tail of what was sent, with no gap.
    EXPECT_TRUE(std::equal(kept.rbegin(), kept.rend(), sent.rbegin())) << "the end of what was sent, whole";
    EXPECT_EQ(kept.size(), 20u) << "what came ahead of the clock went";
}

TEST_F(AudioModuleFixture, DrainFillsUpToTheClockAndFlushesTheMixer)
{
    auto m = module(false);
    ASSERT_EQ(m->init({ "usb", "mic" }, &params), 0);
    FakeClock clock;
    ASSERT_EQ(m->start(&clock), 0);
    clock.nowMs = 10;
    capture("usb")->deliver(480);
    capture("mic")->deliver(441);
    clock.nowMs = 3000;
    EXPECT_EQ(m->drain(), 0);
    EXPECT_FALSE(capture("usb")->started);
    EXPECT_EQ(mixer()->drains, 1);
    // Each input is filled to 3000 ms: 144000 frames at 48 kHz. The 44.1 kHz input gets 132300.
    EXPECT_EQ(mixer()->samplesOf(0, true) + mixer()->samplesOf(0, false), 3000 * 48);
    EXPECT_EQ(mixer()->samplesOf(1, true) + mixer()->samplesOf(1, false), 3000 * 441 / 10);
}

TEST_F(AudioModuleFixture, EncodedPacketsGoToThePoolStampedFromTheStart)
{
    auto m = module(false);
    FakePool pool(1);
    m->setPoolModule(&pool);
    ASSERT_EQ(m->init({ "usb" }, &params), 0);
    FakeClock clock;
    clock.nowMs = 2000;
    ASSERT_EQ(m->start(&clock), 0);
    const unsigned char aac[] = { 1, 2, 3, 4, 5 };
    mixer()->notify->onEncodedData(aac, 5, 1024);
    ASSERT_EQ(pool.pushed.size(), 1u);
    IKsMediaPacket *p = pool.pushed.front();
    EXPECT_EQ(p->getType(), 0);
    ASSERT_EQ(p->getSize(), 5);
    EXPECT_EQ(std::memcmp(p->getData(), aac, 5), 0);
    KsAudioPacketInfo info;
    ASSERT_TRUE(p->getAudioInfo(&info));
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.bitRate, 64000);
    EXPECT_EQ(info.sampleRate, 44100);
    // The 2000 ms start in the 44.1 kHz base is 88200 frames; the encoder's 1024 is added to it,
    // giving 89224.
    EXPECT_EQ(info.pts, 2000 * 44100 / 1000 + 1024);
    EXPECT_EQ(info.dts, info.pts);
    EXPECT_EQ(info.timeBaseDen, 44100);
}

TEST_F(AudioModuleFixture, PacketsWaitForTheFullPoolInOrderAndOnlyAFullBacklogDrops)
{
    auto m = module(false);
    // The pool starts with no free packets, so every encoded packet must wait.
    FakePool pool(0);
    m->setPoolModule(&pool);
    ASSERT_EQ(m->init({ "usb" }, &params), 0);
    FakeClock clock;
    ASSERT_EQ(m->start(&clock), 0);
    const unsigned char aac[] = { 9, 9, 9 };
    const int extra = 3;
    for (int i = 0; i < KsAudioDataMgr::kBacklogPackets + extra; ++i)
        mixer()->notify->onEncodedData(aac, 3, 1024 * i);
    EXPECT_TRUE(pool.pushed.empty());
    // Only what goes past the backlog is dropped: the three newest, not the oldest.
    EXPECT_EQ(m->droppedPackets(), extra);
    for (int wait : pool.waits)
        ASSERT_EQ(wait, 0) << "a capture thread never waits for the pool";

    // Free packets appear: the next captured data hands the waiting ones over, oldest first.
    for (int i = 0; i < 5; ++i) {
        pool.owned.push_back(IKsMediaPacket::create());
        pool.free.push_back(pool.owned.back());
    }
    capture("usb")->deliver(480);
    ASSERT_EQ(pool.pushed.size(), 5u);
    for (size_t i = 0; i < pool.pushed.size(); ++i) {
        KsAudioPacketInfo info;
        pool.pushed[i]->getAudioInfo(&info);
        // The five handed over have pts 0 through 4096, the oldest of the backlog, in order.
        EXPECT_EQ(info.pts, static_cast<int64_t>(1024 * i));
    }
}

TEST_F(AudioModuleFixture, PreviewGivesLevelsAndNeverMixes)
{
    auto m = module(true);
    RecordingAudioCbk cbk;
    FakePool pool(4);
    m->registerCallback(&cbk);
    m->setPoolModule(&pool);
    // Set 2 opens mic and speakers, yet preview creates no mixer.
    ASSERT_EQ(m->initDefault(2, &params), 0);
    EXPECT_EQ(mixers.created, 0);
    // Preview starts without a clock.
    ASSERT_EQ(m->start(nullptr), 0);
    capture("mic")->deliver(441, 0);
    capture("speakers")->deliver(480, 0);
    // With no mixer there is nothing to drain, and drain answers -1.
    EXPECT_EQ(m->drain(), -1);
    EXPECT_TRUE(pool.waits.empty());
    int volumes = 0;
    for (const auto &e : cbk.events()) {
        if (e.kind == "volume") {
            ++volumes;
            // Zero samples give a level of negative infinity, one volume event per delivered
            // packet.
            EXPECT_TRUE(std::isinf(e.value) && e.value < 0) << "digital silence";
        }
    }
    EXPECT_EQ(volumes, 2);
    m->stop();
    const auto events = cbk.events();
    EXPECT_EQ(events.front().kind, "started");
    EXPECT_EQ(events.back().kind, "stopped");
}

TEST_F(AudioModuleFixture, DefaultSourcesReportTheirStateOthersDoNot)
{
    RecordingAudioCbk cbk;
    auto byDefault = module(true);
    byDefault->registerCallback(&cbk);
    ASSERT_EQ(byDefault->initDefault(1, &params), 0);
    auto byId = module(true);
    byId->registerCallback(&cbk);
    ASSERT_EQ(byId->init({ "usb" }, &params), 0);
    // Both managers share one callback; only the change on mic, which initDefault opened, reaches
    // it.
    capture("mic")->notify->onDeviceStateChanged("mic", 4);
    capture("usb")->notify->onDeviceStateChanged("usb", 4);
    const auto events = cbk.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, "mic");
    EXPECT_EQ(events[0].value, 4.f);
}

struct LevelCase
{
    const char *name;
    SoundCapFormat format;
    std::vector<unsigned char> bytes;
    int frames;
    float expectedDb;
};

void PrintTo(const LevelCase &c, std::ostream *os)
{
    *os << c.name;
}

template <typename T> std::vector<unsigned char> bytesOf(std::initializer_list<T> values)
{
    std::vector<unsigned char> out(values.size() * sizeof(T));
    // Copies the values' bytes as stored, so each case feeds the level code exact sample memory.
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

class AudioLevel : public testing::TestWithParam<LevelCase>
{
};

TEST_P(AudioLevel, FollowsTheStoredSampleValues)
{
    const LevelCase &c = GetParam();
    // Levels are checked to within 0.05 dB.
    EXPECT_NEAR(KsAudioLevel::compute(c.bytes.data(), c.frames, c.format), c.expectedDb, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioLevel,
    testing::Values(LevelCase { "FullScaleFloatStereo", { 2, 48000, 3, 32, 8 }, bytesOf<float>({ 1.f, 1.f }), 1,
                        // (1 + 1) / 4 per frame
                        -3.0103f },
        LevelCase { "HalfFloatMono", { 1, 48000, 3, 32, 4 }, bytesOf<float>({ 0.5f, -0.5f }), 2, -6.0206f },
        LevelCase {
            "FullScale16BitMonoIsNotScaled", { 1, 44100, 1, 16, 2 }, bytesOf<int16_t>({ 32767, -32767 }), 2, 90.3087f },
        LevelCase { "Unsigned8BitHasNoOffset", { 1, 8000, 0, 8, 1 }, bytesOf<uint8_t>({ 10, 10 }), 2, 20.f }),
    [](const testing::TestParamInfo<LevelCase> &info) { return std::string(info.param.name); });

TEST(AudioLevel, UnknownFormatCountsAsSilence)
{
    const std::vector<unsigned char> bytes(8, 0x7f);
    // The bytes are not zero, yet a format the level code does not take still reads as infinite,
    // like silence.
    EXPECT_TRUE(std::isinf(KsAudioLevel::compute(bytes.data(), 2, SoundCapFormat { 1, 8000, -1, 24, 3 })));
}

} // namespace
