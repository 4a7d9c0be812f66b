#include "KsCamEncoder.h"
#include "IKsModulePoolMgr.h"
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

struct StampCase
{
    const char *name;
    double fps;
    // When each frame was taken, in ms.
    std::vector<int64_t> taken;
};

void PrintTo(const StampCase &c, std::ostream *os)
{
    *os << c.name;
}

class EncoderStamps : public ::testing::TestWithParam<StampCase>
{
};

std::vector<int64_t> everyFrame(int frames, double periodMs, int64_t startMs = 0)
{
    std::vector<int64_t> taken;
    for (int i = 0; i < frames; ++i)
        taken.push_back(startMs + int64_t(i * periodMs));
    return taken;
}

// Late, early and bunched-up frames around steady ones.
std::vector<int64_t> unevenFrames()
{
    std::vector<int64_t> taken = everyFrame(10, 40.0, 120);
    for (int64_t t : { 525, 530, 560, 600, 640, 641, 642, 680, 712, 760, 1000, 1200, 1240, 1280 })
        taken.push_back(t);
    return taken;
}

// Every frame comes out once, stamped in ms with the time it was taken; decode stamps
// strictly rise and never pass the presentation stamp.
TEST_P(EncoderStamps, everyFrameOnceAtTheTimeItWasTaken)
{
    const StampCase &c = GetParam();
    EncoderRig rig;
    ASSERT_EQ(rig.encoder.start(0), 0);
    for (size_t i = 0; i < c.taken.size(); ++i)
        rig.feed(int64_t(i), c.fps, c.taken[i]);
    const auto written = rig.finish();
    ASSERT_EQ(written.size(), c.taken.size());
    std::vector<int64_t> pts;
    int64_t lastDts = INT64_MIN;
    for (const auto &w : written) {
        EXPECT_EQ(w.info.timeBaseDen, KsCamEncoder::kStampsPerSecond);
        EXPECT_LE(w.info.dts, w.info.pts);
        EXPECT_GT(w.info.dts, lastDts);
        lastDts = w.info.dts;
        EXPECT_TRUE(w.startsWithStartCode);
        EXPECT_EQ(w.info.width, EncoderRig::kWidth);
        pts.push_back(w.info.pts);
    }
    std::sort(pts.begin(), pts.end());
    EXPECT_EQ(pts, c.taken);
    EXPECT_TRUE(written.front().info.keyFrame);
    EXPECT_EQ(written.front().info.pts, c.taken.front());
}

INSTANTIATE_TEST_SUITE_P(Cases, EncoderStamps,
    ::testing::Values(StampCase { "onTime25", 25.0, everyFrame(40, 40.0) },
        StampCase { "lateStart25", 25.0, everyFrame(30, 40.0, 137) },
        StampCase { "unevenFrames25", 25.0, unevenFrames() },
        StampCase { "stillScreen", 25.0, everyFrame(12, 200.0, 30) },
        StampCase { "ntsc2997", 30000.0 / 1001.0, everyFrame(30, 1001.0 / 30.0) }),
    [](const ::testing::TestParamInfo<StampCase> &info) { return std::string(info.param.name); });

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
    // Frame 20 was taken at 800 ms.
    const auto first = std::find_if(written.begin(), written.end(), [](const auto &w) { return w.info.pts >= 800; });
    ASSERT_NE(first, written.end());
    EXPECT_EQ(first->info.pts, 800);
    EXPECT_TRUE(first->info.keyFrame);
    int64_t lastDts = INT64_MIN;
    for (auto it = written.begin(); it != written.end(); ++it) {
        EXPECT_GT(it->info.dts, lastDts) << "decode stamps rise across the new context";
        lastDts = it->info.dts;
        if (it >= first) {
            EXPECT_GE(it->info.pts, 800) << "old context's packet after the new one";
        }
    }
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
