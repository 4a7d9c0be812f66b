#include "KsCamEncoder.h"
#include "IKsModulePoolMgr.h"
#include "KsFrameRate.h"
#include "KsFrameRecord.h"
#include "KsVideoPipe.h"
#include "VideoTestFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <thread>

namespace {

// Encoder thread, pool and a collecting writer around one pipe, fed by hand.
class EncoderRig
{
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 96;

    EncoderRig()
        : encoder(pipe)
    {
        for (auto &r : records) {
            r = std::make_unique<KsFrameRecord>();
            pipe.screenQueue.putFree(r.get());
        }
        pool = createKsModulePoolMgr();
        pool->init();
        pool->setLocalFileModule(&file);
        pool->start();
        pipe.pool = pool;
        pipe.callback = &callback;
        EXPECT_EQ(encoder.init(), 0);
    }
    ~EncoderRig()
    {
        encoder.stop();
        pool->drain();
        pool->stop();
        pool->uninit();
    }

    // A moving picture, so the encoder has something to code; taken at its place at the
    // frame rate unless told otherwise.
    void feed(int64_t index, double fps, int64_t takenMs = -1)
    {
        auto *r = static_cast<KsFrameRecord *>(pipe.screenQueue.takeFree(-1));
        ASSERT_NE(r, nullptr);
        r->payload.reserve(kWidth * kHeight * 2);
        r->format = KsFrameRecord::I420;
        r->width = kWidth;
        r->height = kHeight;
        r->frameRate = fps;
        r->index = index;
        r->takenMs = takenMs >= 0 ? takenMs : int64_t(double(index) * 1000.0 / fps);
        r->serial = int(index);
        r->toEncode = true;
        uint8_t *p = r->payload.data;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                p[y * kWidth + x] = uint8_t((x + y + index * 7) & 0xff);
        std::fill(p + kWidth * kHeight, p + kWidth * kHeight * 3 / 2, uint8_t(128 + (index % 20)));
        r->payload.length = kWidth * kHeight * 3 / 2;
        pipe.screenQueue.putFilled(r);
    }
    // Waits until the encoder has given every record back.
    void settle()
    {
        while (pipe.screenQueue.freeCount() < KsVideoPipe::kQueueCapacity)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::vector<CollectingLocalFile::Written> finish()
    {
        EXPECT_EQ(encoder.drain(), 0);
        pool->drain();
        return file.snapshot();
    }

    KsVideoPipe pipe;
    KsCamEncoder encoder;
    std::unique_ptr<KsFrameRecord> records[KsVideoPipe::kQueueCapacity];
    IKsModulePoolMgr *pool = nullptr;
    CollectingLocalFile file;
    RecordingCameraCallback callback;
};

// Markers among the times pictures were taken.
const int64_t kPause = -1;
const int64_t kResume = -2;
const int64_t kNewContext = -3; // a bit-rate change: the next picture gets a new codec context

struct GridCase
{
    const char *name;
    double fps;
    // When each picture was taken, in ms, and the markers.
    std::vector<int64_t> events;
    // The slots of the packets, in the order they are shown.
    std::vector<int64_t> wantSlots;
    // Pictures dropped because their slot was taken.
    int dropped = 0;
    // A slot whose packet must be a key frame (a new context's first picture), or -1.
    int64_t keySlot = -1;
};

void PrintTo(const GridCase &c, std::ostream *os)
{
    *os << c.name;
}

class EncoderGrid : public ::testing::TestWithParam<GridCase>
{
};

std::vector<int64_t> range(int64_t from, int64_t to)
{
    std::vector<int64_t> v;
    for (int64_t i = from; i < to; ++i)
        v.push_back(i);
    return v;
}

std::vector<int64_t> takenEvery(int frames, double periodMs, int64_t startMs = 0)
{
    std::vector<int64_t> taken;
    for (int i = 0; i < frames; ++i)
        taken.push_back(startMs + int64_t(i * periodMs));
    return taken;
}

// A timer's few ms early or late, the same each run.
std::vector<int64_t> jittered(std::vector<int64_t> taken)
{
    const int64_t jitterMs[] = { 0, -2, 1, -1, 2 };
    for (size_t i = 0; i < taken.size(); ++i)
        taken[i] += jitterMs[i % 5];
    return taken;
}

std::vector<int64_t> joined(std::initializer_list<std::vector<int64_t>> parts)
{
    std::vector<int64_t> all;
    for (const auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Packets leave in the codec's time base (1/num s for a rate num/den, frame n at n x den), one
// picture a slot at most: each picture in the slot nearest the time it was taken, the first
// from slot 0, a picture whose slot is taken dropped. Decoding stamps are whole frames too,
// strictly rise and never pass the presentation stamp.
TEST_P(EncoderGrid, picturesLeaveOnTheFrameGrid)
{
    const GridCase &c = GetParam();
    EncoderRig rig;
    ASSERT_EQ(rig.encoder.start(0), 0);
    int64_t index = 0;
    for (int64_t e : c.events) {
        if (e < 0)
            rig.settle();
        if (e == kPause)
            rig.encoder.setPaused(true);
        else if (e == kResume)
            rig.encoder.setPaused(false);
        else if (e == kNewContext)
            rig.encoder.Screen_codec_Par(800, -1);
        else
            rig.feed(index++, c.fps, e);
    }
    const auto written = rig.finish();
    const KsFrameRate rate = KsFrameRate::fromFps(c.fps);
    std::vector<int64_t> shown;
    int64_t lastDts = INT64_MIN;
    for (const auto &w : written) {
        EXPECT_EQ(w.info.timeBaseDen, rate.num);
        EXPECT_EQ(w.info.frameRateNum, rate.num);
        EXPECT_EQ(w.info.frameRateDen, rate.den);
        EXPECT_EQ(w.info.pts % rate.den, 0) << w.info.pts;
        EXPECT_EQ(w.info.dts % rate.den, 0) << w.info.dts;
        EXPECT_LE(w.info.dts, w.info.pts);
        EXPECT_GT(w.info.dts, lastDts);
        lastDts = w.info.dts;
        EXPECT_TRUE(w.startsWithStartCode);
        const int64_t slot = w.info.pts / rate.den;
        if (slot == 0 || slot == c.keySlot)
            EXPECT_TRUE(w.info.keyFrame) << "slot " << slot;
        shown.push_back(slot);
    }
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, c.wantSlots);
    EXPECT_EQ(rig.encoder.picturesDropped(), uint64_t(c.dropped));
}

INSTANTIATE_TEST_SUITE_P(Cases, EncoderGrid,
    ::testing::Values(GridCase { "onTime25", 25.0, takenEvery(40, 40.0), range(0, 40) },
        // A fallback read with the next read right after it: one picture a slot.
        GridCase { "twoPicturesThreeMsApart", 25.0, { 2, 42, 82, 85, 122, 162 }, { 0, 1, 2, 3, 4 }, 1 },
        // A read 25 ms late shows in the next slot; the on-time picture there is dropped, and
        // the ones after it keep their own slots.
        GridCase { "lateReadThenOnTime", 25.0, { 3, 43, 83, 148, 163, 203, 243 }, { 0, 1, 2, 4, 5, 6 }, 1 },
        // The first picture shows from 0 with the sound; the next ones keep their clock time.
        GridCase { "firstPictureAt266ms", 25.0, takenEvery(10, 40.0, 266), joined({ { 0 }, range(8, 17) }) },
        // While paused the clock stands still: the first picture after the resume reads the
        // time the last one before the pause was taken in.
        GridCase { "pausedClockStandsStill", 25.0, { 0, 40, 80, kPause, 100, kResume, 100, 101, 141, 181 },
            { 0, 1, 2, 3, 4, 5 }, 1 },
        // After the pause the timer ticks half a frame from where it ticked before: the phase is
        // learnt again, and every picture keeps a slot of its own from the first one on.
        GridCase { "resumedHalfAFrameOff", 25.0,
            joined({ takenEvery(30, 40.0, 2), { kPause, 1170, kResume }, jittered(takenEvery(30, 40.0, 1182)) }),
            range(0, 60) },
        // The slots and the decoding stamps go on across a new codec context, which starts
        // with a key frame; a picture missing after it leaves its slot empty.
        GridCase { "contextRemadeMidRecording", 25.0,
            joined({ takenEvery(20, 40.0), { kNewContext }, { 800, 880 }, takenEvery(8, 40.0, 920) }),
            joined({ range(0, 21), range(22, 31) }), 0, 20 },
        GridCase { "camera2997", 30000.0 / 1001.0, takenEvery(45, 1001.0 / 30.0), range(0, 45) }),
    [](const ::testing::TestParamInfo<GridCase> &info) { return std::string(info.param.name); });

// A bit-rate change re-creates the context at the next frame: the old context's frames are
// still written, and the new context starts with a key frame.
TEST(KsCamEncoder, bitRateChangeStartsAKeyFrameWithoutLosingFrames)
{
    EncoderRig rig;
    ASSERT_EQ(rig.encoder.start(0), 0);
    for (int i = 0; i < 20; ++i) {
        rig.feed(i, 25.0);
        rig.settle();
    }
    rig.encoder.Screen_codec_Par(800, -1);
    EXPECT_EQ(rig.encoder.pendingBitRateKbps(), 800);
    EXPECT_EQ(rig.encoder.pendingGop(), KsCamEncoder::kDefaultGop);
    for (int i = 20; i < 30; ++i) {
        rig.feed(i, 25.0);
        rig.settle();
    }
    const auto written = rig.finish();
    ASSERT_EQ(written.size(), 30u);
    const auto first = std::find_if(written.begin(), written.end(), [](const auto &w) { return w.info.pts >= 20; });
    ASSERT_NE(first, written.end());
    EXPECT_EQ(first->info.pts, 20);
    EXPECT_TRUE(first->info.keyFrame);
    for (auto it = first; it != written.end(); ++it)
        EXPECT_GE(it->info.pts, 20) << "old context's packet after the new one";
}

// Quality changes come from the interface's thread while the encoder thread opens contexts
// for earlier changes: no frame is lost, and the last change is the one kept.
TEST(KsCamEncoder, bitRateChangesWhileEncodingKeepEveryFrame)
{
    EncoderRig rig;
    ASSERT_EQ(rig.encoder.start(0), 0);
    constexpr int kFrames = 40;
    for (int i = 0; i < kFrames; ++i) {
        rig.feed(i, 25.0);
        rig.encoder.Screen_codec_Par(i % 2 ? 800 : 600, -1);
    }
    const auto written = rig.finish();
    EXPECT_EQ(written.size(), size_t(kFrames));
    EXPECT_EQ(rig.encoder.pendingBitRateKbps(), 800);
}

TEST(KsCamEncoder, codecParametersKeepOrRestore)
{
    KsVideoPipe pipe;
    KsCamEncoder encoder(pipe);
    struct Step
    {
        int bitRate, gop, wantBitRate, wantGop;
    };
    const Step steps[] = { { 4000, -1, 4000, 12 }, { -1, 25, 4000, 25 }, { 0, -1, 1500, 25 }, { -3, 0, 1500, 12 } };
    for (const Step &s : steps) {
        encoder.Screen_codec_Par(s.bitRate, s.gop);
        EXPECT_EQ(encoder.pendingBitRateKbps(), s.wantBitRate);
        EXPECT_EQ(encoder.pendingGop(), s.wantGop);
    }
}

// Frames past the maximum duration are still encoded; the failure is reported once.
TEST(KsCamEncoder, timeLimitReportedOnce)
{
    EncoderRig rig;
    rig.pipe.maxDurationSec = 1;
    ASSERT_EQ(rig.encoder.start(0), 0);
    for (int i = 0; i < 50; ++i)
        rig.feed(i, 25.0);
    const auto written = rig.finish();
    EXPECT_EQ(written.size(), 50u);
    ASSERT_EQ(rig.callback.errorCount(), 1u);
    EXPECT_EQ(rig.callback.errors[0].code, -405);
    EXPECT_EQ(rig.callback.errors[0].text, "enc-input reach timelimit!");
    EXPECT_EQ(rig.callback.stops, 1);
}

TEST(KsCamEncoder, stateResults)
{
    KsVideoPipe pipe;
    KsCamEncoder encoder(pipe);
    EXPECT_EQ(encoder.start(0), -401);
    EXPECT_EQ(encoder.stop(), -401);
    EXPECT_EQ(encoder.init(), 0);
    EXPECT_EQ(encoder.init(), 1);
    EXPECT_EQ(encoder.stop(), 1);
    EXPECT_EQ(encoder.start(2), 0);
    EXPECT_EQ(encoder.start(2), 1);
    EXPECT_EQ(encoder.stop(), 0);
    EXPECT_FALSE(encoder.isRunning());
}

// Paused records go back unencoded.
TEST(KsCamEncoder, pausedRecordsAreNotEncoded)
{
    EncoderRig rig;
    ASSERT_EQ(rig.encoder.start(0), 0);
    for (int i = 0; i < 5; ++i) {
        rig.feed(i, 25.0);
        rig.settle();
    }
    rig.encoder.setPaused(true);
    for (int i = 5; i < 10; ++i) {
        rig.feed(i, 25.0);
        rig.settle();
    }
    const auto written = rig.finish();
    EXPECT_EQ(written.size(), 5u);
}

// A pool that never has a free packet until it is stopped.
class StarvedPool : public IKsModulePoolMgr
{
public:
    int init() override { return 0; }
    int start() override { return 0; }
    int stop() override
    {
        std::lock_guard<std::mutex> guard(lock);
        stopped = true;
        cond.notify_all();
        return 0;
    }
    int uninit() override { return 0; }
    int registerCallback(ICallBack *, void *) override { return -1; }
    int setPhotoModule(IKsModulePhoto *) override { return 0; }
    int setLocalFileModule(IKsModuleLocalFile *) override { return 0; }
    IKsMediaPacket *getFreeAudioPacket(int) override { return nullptr; }
    IKsMediaPacket *getFreeVideoPacket(int) override
    {
        std::unique_lock<std::mutex> guard(lock);
        waiting = true;
        cond.notify_all();
        cond.wait(guard, [&] { return stopped; });
        return nullptr;
    }
    IKsMediaPacket *getFreePhotoPacket(int) override { return nullptr; }
    int pushAudioPacket(IKsMediaPacket *) override { return -1; }
    int pushVideoPacket(IKsMediaPacket *) override { return -1; }
    int pushPhotoPacket(IKsMediaPacket *) override { return -1; }
    int setMaxDuration(int) override { return 0; }
    int drain() override { return 0; }

    std::mutex lock;
    std::condition_variable cond;
    bool waiting = false;
    bool stopped = false;
};

TEST(KsCamEncoder, stoppingThePoolReleasesAWaitingEncoder)
{
    KsVideoPipe pipe;
    StarvedPool pool;
    pipe.pool = &pool;
    KsCamEncoder encoder(pipe);
    ASSERT_EQ(encoder.init(), 0);
    std::vector<std::unique_ptr<KsFrameRecord>> records;
    for (int i = 0; i < 5; ++i) {
        records.push_back(std::make_unique<KsFrameRecord>());
        pipe.cameraQueue.putFree(records.back().get());
    }
    ASSERT_EQ(encoder.start(2), 0);
    // An intra-only burst makes the codec emit a packet early.
    for (int i = 0; i < 5; ++i) {
        auto *r = static_cast<KsFrameRecord *>(pipe.cameraQueue.takeFree(-1));
        r->payload.reserve(64 * 48 * 2);
        r->format = 0;
        r->width = 64;
        r->height = 48;
        r->index = i;
        r->payload.length = 64 * 48 * 3 / 2;
        pipe.cameraQueue.putFilled(r);
    }
    // The drain at the end hands packets to the pool at the latest.
    std::thread stopper([&] {
        std::unique_lock<std::mutex> guard(pool.lock);
        pool.cond.wait(guard, [&] { return pool.waiting; });
        guard.unlock();
        pool.stop();
    });
    EXPECT_EQ(encoder.drain(), 0);
    stopper.join();
    EXPECT_FALSE(encoder.isRunning());
    EXPECT_EQ(pipe.cameraQueue.freeCount(), 5);
}

} // namespace
