#include "CaptureStream.h"
#include "ICaptureEndpointReader.h"
#include "PulseTestTools.h"
#include "SoundCapErrors.h"

#include <gtest/gtest.h>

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
    void setReadyHandler(std::function<void()> ready) override
    {
        std::lock_guard<std::mutex> guard(lock);
        this->ready = std::move(ready);
    }
    long start() override { return startResult; }
    void stop() override { }
    int readAvailable(const Deliver &deliver) override
    {
        std::deque<int> now;
        {
            std::lock_guard<std::mutex> guard(lock);
            now.swap(packets);
        }
        ++reads;
        if (broken)
            return -1;
        for (int frames : now) {
            const std::vector<unsigned char> bytes(static_cast<size_t>(frames) * 8, 0x11);
            deliver(bytes.data(), frames);
        }
        return static_cast<int>(now.size());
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
