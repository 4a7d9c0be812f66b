#include "CaptureStream.h"
#include "ICaptureEndpointReader.h"
#include "PulseTestTools.h"
#include "SoundCapErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChunk = 440; // about 10 ms at 44.1 kHz

// An endpoint whose packets and failures the test decides.
class FakeReader : public ICaptureEndpointReader
{
public:
    int sampleRate() const override { return kRate; }
    int bufferFrames() const override { return kRate; }
    int blockFrames() const override { return block; }
    void setReadyHandler(std::function<void()> ready) override
    {
        std::lock_guard<std::mutex> guard(lock);
        this->ready = std::move(ready);
    }
    long start() override { return startResult; }
    void stop() override { }
    int readAvailable(const Deliver &deliver, int maxFrames) override
    {
        ++reads;
        if (broken)
            return -1;
        int count = 0;
        for (;;) {
            int frames = 0;
            {
                std::lock_guard<std::mutex> guard(lock);
                if (packets.empty() || maxFrames <= 0)
                    return count;
                frames = std::min(packets.front(), maxFrames);
                if (frames == packets.front())
                    packets.pop_front();
                else
                    packets.front() -= frames;
            }
            const std::vector<unsigned char> bytes(static_cast<size_t>(frames) * 8, 0x11);
            deliver(bytes.data(), frames);
            maxFrames -= frames;
            ++count;
        }
    }
    int pendingFrames() override
    {
        std::lock_guard<std::mutex> guard(lock);
        int frames = 0;
        for (int p : packets)
            frames += p;
        return frames;
    }

    void queue(int frames)
    {
        std::lock_guard<std::mutex> guard(lock);
        packets.push_back(frames);
    }
    void wake()
    {
        std::lock_guard<std::mutex> guard(lock);
        if (ready)
            ready();
    }

    std::mutex lock;
    std::function<void()> ready;
    std::deque<int> packets;
    std::atomic<int> reads { 0 };
    std::atomic<bool> broken { false };
    long startResult = 0;
    int block = kChunk;
};

class CaptureStreamFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<FakeReader>();
        reader = owned.get();
        stream.setHandlers({ [this] { ++started; },
            [this](const unsigned char *data, int frames) {
                std::lock_guard<std::mutex> guard(lock);
                (data[0] == 0 ? silenceFrames : dataFrames) += frames;
                if (data[0] == 0)
                    silenceChunks.push_back(frames);
                else
                    largestPacket = std::max(largestPacket, frames);
            },
            [this](long code) {
                stopCode = code;
                ++stopped;
            } });
        stream.open(std::move(owned), EndpointFormat::float32(kRate, 2));
    }

    // Wakes the thread and returns once it has gone through a whole loop turn.
    void turn()
    {
        const uint64_t before = stream.loopTurns();
        reader->wake();
        ASSERT_TRUE(waitUntil([&] { return stream.loopTurns() >= before + 1; }));
        reader->wake();
        ASSERT_TRUE(waitUntil([&] { return stream.loopTurns() >= before + 2; }));
    }
    // The thread reads the clock's first value before it reports its start.
    void startAndSettle()
    {
        ASSERT_EQ(stream.start(), 0);
        ASSERT_TRUE(waitUntil([&] { return started == 1; }));
    }
    void advanceMs(int64_t ms) { nowNs += ms * 1000000; }
    int64_t silence()
    {
        std::lock_guard<std::mutex> guard(lock);
        return silenceFrames;
    }
    int64_t data()
    {
        std::lock_guard<std::mutex> guard(lock);
        return dataFrames;
    }

    std::atomic<int64_t> nowNs { 1000000000 };
    FakeReader *reader = nullptr;
    std::mutex lock;
    int64_t silenceFrames = 0;
    int64_t dataFrames = 0;
    std::vector<int> silenceChunks;
    int largestPacket = 0;
    std::atomic<int> started { 0 };
    std::atomic<int> stopped { 0 };
    std::atomic<long> stopCode { -1 };
    // Last, so that its thread has ended before the members its handlers touch go away.
    CaptureStream stream { [this] { return nowNs.load(); } };
};

TEST(CaptureStreamTiming, WaitAndChunkComeFromTheOneSecondBuffer)
{
    EXPECT_EQ(CaptureStream::waitMs(48000, 48000), 500);
    EXPECT_EQ(CaptureStream::silenceChunkFrames(48000, 500), 480);
    EXPECT_EQ(CaptureStream::waitMs(44100, 44100), 500);
    EXPECT_EQ(CaptureStream::silenceChunkFrames(44100, 500), 440);
}

struct SilenceCase
{
    const char *name;
    int64_t quietMs;
    int64_t chunks;
};

void PrintTo(const SilenceCase &c, std::ostream *os)
{
    *os << c.name;
}

class CaptureSilence : public CaptureStreamFixture, public testing::WithParamInterface<SilenceCase>
{
};

TEST_P(CaptureSilence, QuietEndpointGetsZerosAtClockPace)
{
    startAndSettle();
    advanceMs(GetParam().quietMs);
    turn();
    EXPECT_EQ(silence(), GetParam().chunks * kChunk);
    for (int frames : silenceChunks)
        EXPECT_EQ(frames, kChunk);
    // The same clock reading adds nothing more.
    turn();
    EXPECT_EQ(silence(), GetParam().chunks * kChunk);
    EXPECT_EQ(stream.stop(), 0);
    EXPECT_EQ(stopCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptureSilence,
    testing::Values(SilenceCase { "LessThanOneChunk", 9, 0 }, SilenceCase { "OneChunk", 10, 1 },
        SilenceCase { "HalfSecond", 500, 50 }, SilenceCase { "OneSecond", 1000, 100 },
        SilenceCase { "TwoAndAHalfSeconds", 2500, 250 }),
    [](const testing::TestParamInfo<SilenceCase> &info) { return std::string(info.param.name); });

TEST_F(CaptureStreamFixture, NoSilenceWhileDataFlowsAndItRestartsFromTheLastPacket)
{
    startAndSettle();
    for (int i = 0; i < 50; ++i) {
        advanceMs(9);
        reader->queue(397);
        turn();
    }
    EXPECT_EQ(data(), 50 * 397);
    EXPECT_EQ(silence(), 0);
    // The endpoint goes quiet: silence counts from its last packet, not from the start.
    advanceMs(100);
    turn();
    EXPECT_EQ(silence(), 10 * kChunk);
}

// A packet read late was still captured on time: what waits behind it was captured after it.
TEST_F(CaptureStreamFixture, EachPieceTellsWhenItsEndWasCaptured)
{
    std::vector<std::pair<int64_t, int>> pieces; // capture end, frames
    stream.setHandlers({ [this] { ++started; },
        [&](const unsigned char *, int frames) {
            std::lock_guard<std::mutex> guard(lock);
            pieces.emplace_back(stream.captureEndNs(), frames);
        },
        [](long) {} });
    startAndSettle();
    advanceMs(40);
    for (int i = 0; i < 3; ++i)
        reader->queue(kRate / 100);
    turn();
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_FALSE(pieces.empty());
    int64_t delivered = 0;
    for (const auto &p : pieces) {
        delivered += p.second;
        const int64_t behind = 3 * kRate / 100 - delivered;
        EXPECT_EQ(p.first, nowNs - behind * 1000000000 / kRate) << "after " << delivered << " frames";
    }
    EXPECT_EQ(delivered, 3 * kRate / 100);
    EXPECT_EQ(pieces.back().first, nowNs) << "the newest frame was captured just now";
}

TEST_F(CaptureStreamFixture, PauseDeliversNothingAndResumeStartsWithTheBufferedData)
{
    startAndSettle();
    stream.setPause(true);
    reader->queue(441);
    advanceMs(1000);
    turn();
    EXPECT_EQ(data(), 0);
    EXPECT_EQ(silence(), 0);
    stream.setPause(false);
    reader->queue(441);
    turn();
    EXPECT_EQ(data(), 2 * 441);
    EXPECT_EQ(silence(), 0) << "the paused second is not filled";
}

TEST_F(CaptureStreamFixture, BlocksGoOutAtClockPaceInSmallPacketsAndTheirGapsAreNotSilence)
{
    constexpr int kBlock = 2 * kRate;
    constexpr int kLead = CaptureStream::kLeadChunks * kChunk;
    reader->block = kBlock;
    startAndSettle();
    reader->queue(kBlock);
    turn();
    EXPECT_EQ(data(), kLead) << "a block runs ahead of the clock by a few packets only";
    int64_t ms = 0;
    for (int block = 0; block < 2; ++block) {
        // The block drains while the clock runs.
        while (data() < (block + 1) * int64_t(kBlock)) {
            advanceMs(20);
            ms += 20;
            turn();
            ASSERT_LE(data(), ms * kRate / 1000 + kLead) << "at " << ms << " ms";
            ASSERT_GE(data(), std::min<int64_t>(ms * kRate / 1000, (block + 1) * int64_t(kBlock))) << "at " << ms;
            ASSERT_LT(ms, 10000);
        }
        // The next block comes a little after the last piece of this one went out.
        advanceMs(2000 * (block + 1) + 30 - ms);
        ms = 2000 * (block + 1) + 30;
        reader->queue(kBlock);
        turn();
    }
    EXPECT_EQ(silence(), 0);
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_LE(largestPacket, 2 * kChunk);
}

TEST_F(CaptureStreamFixture, BlockEndpointIsQuietOnlyWhenABlockIsOverdue)
{
    struct Case
    {
        int block;
        int quietMs;
        int64_t silenceChunks;
    };
    // A fragment endpoint is quiet at once; a block endpoint whose next block may still come
    // (half a wait of leeway) is not, and once it is overdue its whole quiet time is filled.
    const Case cases[] = { { kChunk, 500, 50 }, { 2 * kRate, 500, 0 }, { 2 * kRate, 2000, 0 }, { 2 * kRate, 2200, 0 },
        { 2 * kRate, 2500, 250 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.block << " " << c.quietMs);
        reader->block = c.block;
        startAndSettle();
        advanceMs(c.quietMs);
        turn();
        EXPECT_EQ(silence(), c.silenceChunks * kChunk);
        EXPECT_EQ(stream.stop(), 0);
        started = 0;
        std::lock_guard<std::mutex> guard(lock);
        silenceFrames = 0;
    }
}

TEST_F(CaptureStreamFixture, BacklogBeyondOneBlockGoesOutAtOnce)
{
    struct Case
    {
        int block;
        int queued;
        int64_t firstTurn; // within a packet
    };
    constexpr int kLead = CaptureStream::kLeadChunks * kChunk;
    // A fragment endpoint's backlog (after a pause, say) goes out at once but for a few
    // packets; a block endpoint's whole block at clock pace, what exceeds it at once.
    const Case cases[] = { { kChunk, 3 * kRate, 3 * kRate - kChunk - kLead }, { 2 * kRate, 2 * kRate, kLead },
        { 2 * kRate, 3 * kRate, kRate - kLead } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.block << " " << c.queued);
        reader->block = c.block;
        startAndSettle();
        reader->queue(c.queued);
        turn();
        EXPECT_NEAR(data(), c.firstTurn, 2 * kChunk);
        EXPECT_EQ(stream.stop(), 0);
        started = 0;
        std::lock_guard<std::mutex> guard(lock);
        dataFrames = 0;
        reader->packets.clear();
    }
}

// A block endpoint (a source that posts seconds of audio at once) is let out at the clock's
// pace: each piece is stamped with its time on that pace, not as seconds old because the rest
// of its block still waits. Only a backlog beyond one block was captured before its time.
// (Stamped seconds in the past, a block's audio was dropped after a switch of devices and
// missing before the stop.)
TEST_F(CaptureStreamFixture, BlockPiecesAreStampedOnThePaceAndOnlyABacklogIsOlder)
{
    constexpr int kBlock = 2 * kRate;
    constexpr int kLead = CaptureStream::kLeadChunks * kChunk;
    struct Piece
    {
        int64_t stampNs;
        int64_t nowNs;
        int64_t endFrame; // delivered frames up to the piece's end
    };
    std::vector<Piece> pieces;
    int64_t delivered = 0;
    stream.setHandlers({ [this] { ++started; },
        [&](const unsigned char *, int frames) {
            std::lock_guard<std::mutex> guard(lock);
            delivered += frames;
            pieces.push_back({ stream.captureEndNs(), nowNs.load(), delivered });
        },
        [](long) {} });
    reader->block = kBlock;
    startAndSettle();
    const int64_t startNs = nowNs;
    reader->queue(kBlock + kRate);
    turn();
    for (int ms = 20; ms <= 2500; ms += 20) {
        advanceMs(20);
        turn();
    }
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_FALSE(pieces.empty());
    const int64_t backlog = kRate - kLead;
    EXPECT_GE(delivered, backlog + kRate) << "the backlog, then the block at the clock's pace";
    for (const Piece &p : pieces) {
        if (p.endFrame <= backlog) {
            EXPECT_EQ(p.nowNs, startNs) << "the backlog goes out at once";
            EXPECT_EQ(p.stampNs, startNs - (backlog - p.endFrame) * 1000000000 / kRate) << "at frame " << p.endFrame;
        } else {
            EXPECT_EQ(p.stampNs, startNs + (p.endFrame - kLead) * 1000000000 / kRate) << "at frame " << p.endFrame;
            EXPECT_LE(p.stampNs, p.nowNs) << "never ahead of the clock, at frame " << p.endFrame;
        }
    }
}

// The pace lets a few packets of a block out at once when it starts, and a busy capture thread
// wakes up late and reads several pieces in one go: stamped when they were read, such pieces
// bunched up, the sound looked early and the recorder cut 10-20 ms out of it (a click) right
// after each start or change of device. Stamped on the pace they follow each other without a
// gap or an overlap, from one block to the next too when the source keeps time.
TEST_F(CaptureStreamFixture, BlockPiecesFollowEachOtherWhateverTheWakeUps)
{
    constexpr int kBlock = 2 * kRate;
    struct Piece
    {
        int64_t stampNs;
        int64_t nowNs;
        int frames;
    };
    std::vector<Piece> pieces;
    stream.setHandlers({ [this] { ++started; },
        [&](const unsigned char *, int frames) {
            std::lock_guard<std::mutex> guard(lock);
            pieces.push_back({ stream.captureEndNs(), nowNs.load(), frames });
        },
        [](long) {} });
    reader->block = kBlock;
    startAndSettle();
    reader->queue(kBlock);
    turn();
    // Wake-ups between 1 and 58 ms apart; the source posts its next block two seconds after
    // the first.
    const int stepsMs[] = { 7, 33, 1, 58, 12, 4, 25 };
    int ms = 0;
    for (int i = 0; ms < 4500; ++i) {
        int step = stepsMs[i % 7];
        if (ms < 2000 && ms + step >= 2000)
            step = 2000 - ms;
        advanceMs(step);
        ms += step;
        if (ms == 2000)
            reader->queue(kBlock);
        turn();
    }
    EXPECT_EQ(silence(), 0);
    std::lock_guard<std::mutex> guard(lock);
    int64_t frames = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        frames += pieces[i].frames;
        EXPECT_LE(pieces[i].stampNs, pieces[i].nowNs) << "piece " << i;
        if (i == 0)
            continue;
        EXPECT_NEAR(
            double(pieces[i].stampNs - pieces[i - 1].stampNs), double(pieces[i].frames) * 1000000000 / kRate, 1000.0)
            << "piece " << i << " of " << pieces[i].frames << " frames";
    }
    EXPECT_GT(frames, kBlock + kRate) << "into the second block";
}

TEST_F(CaptureStreamFixture, StartTwiceReportsAlreadyStarted)
{
    ASSERT_EQ(stream.start(), 0);
    EXPECT_EQ(stream.start(), SoundCapErrors::AlreadyStarted);
    EXPECT_EQ(stream.stop(), 0);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(stopped, 1);
    // A stopped stream starts again.
    EXPECT_EQ(stream.start(), 0);
    EXPECT_EQ(stream.stop(), 0);
    EXPECT_EQ(stopped, 2);
}

TEST(CaptureStreamLifecycle, StartBeforeOpenReportsNotOpened)
{
    CaptureStream stream;
    EXPECT_EQ(stream.start(), SoundCapErrors::NotOpened);
    EXPECT_EQ(stream.stop(), 0);
}

TEST_F(CaptureStreamFixture, FailedClientStartLeavesNoThread)
{
    reader->startResult = SoundCapErrors::ClientStartFailed;
    EXPECT_EQ(stream.start(), SoundCapErrors::ClientStartFailed);
    EXPECT_EQ(stopped, 1);
    reader->startResult = 0;
    EXPECT_EQ(stream.start(), 0) << "the failed start left nothing running";
}

TEST_F(CaptureStreamFixture, BrokenEndpointEndsTheThreadWithItsCode)
{
    ASSERT_EQ(stream.start(), 0);
    reader->broken = true;
    reader->wake();
    ASSERT_TRUE(waitUntil([&] { return stopped == 1; }));
    EXPECT_EQ(stopCode, SoundCapErrors::PacketSizeFailed);
    EXPECT_EQ(stream.stop(), 0);
}

} // namespace
