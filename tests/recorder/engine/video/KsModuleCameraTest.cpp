#include "KsModuleCamera.h"
#include "CManualResetEvent.h"
#include "IKsModulePhoto.h"
#include "IKsModulePoolMgr.h"
#include "KsCamData.h"
#include "KsCameraEntry.h"
#include "KsCameraFrame.h"
#include "KsClickHighlight.h"
#include "KsFrameRecord.h"
#include "KsFrameStamp.h"
#include "VideoTestFakes.h"

#include <QColor>
#include <QRect>
#include <QSize>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// The module over a fake screen and a fake camera, with a clock for the watchdog.
class ModuleRig
{
public:
    ModuleRig()
    {
        KsModuleCamera::Deps deps;
        deps.createScreen = [this] { return screen = new FakeScreen(); };
        deps.createBooth = [this]() -> IKsBooth * { return booth = new FakeBooth(); };
        deps.watchdogClock = [this] { return watchdogMs.load(); };
        module = std::make_unique<KsModuleCamera>(deps);
    }
    ~ModuleRig()
    {
        module.reset();
        if (pool) {
            pool->drain();
            pool->stop();
            pool->uninit();
        }
    }
    void init()
    {
        ASSERT_EQ(module->init(&clock), 0);
        module->registerCallback(&callback);
    }
    void usePool()
    {
        pool = createKsModulePoolMgr();
        pool->init();
        pool->setLocalFileModule(&file);
        pool->start();
        module->setPoolModule(pool);
    }
    // One camera sample, then until the display thread has passed it on.
    void deliverPaced(uint8_t value)
    {
        booth->deliver(value);
        KsVideoPipe &pipe = module->pipe();
        EXPECT_TRUE(
            eventually([&] { return pipe.displayQueue.filledCount() == 0 && pipe.cameraQueue.freeCount() > 0; }));
    }
    // Until the encoder has given every screen record back.
    void settleScreen()
    {
        KsVideoPipe &pipe = module->pipe();
        ASSERT_TRUE(eventually([&] { return pipe.screenQueue.freeCount() == KsVideoPipe::kQueueCapacity; }));
    }
    // Waits until cond holds (a failure shows as a false result, never as a time bound).
    static bool eventually(const std::function<bool()> &cond)
    {
        for (int i = 0; i < 5000 && !cond(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return cond();
    }

    std::unique_ptr<KsModuleCamera> module;
    FakeScreen *screen = nullptr;
    FakeBooth *booth = nullptr;
    std::atomic<int64_t> watchdogMs { 0 };
    ManualMediaTime clock;
    RecordingCameraCallback callback;
    IKsModulePoolMgr *pool = nullptr;
    CollectingLocalFile file;
};

struct StateCase
{
    const char *name;
    std::function<void(ModuleRig &)> setup;
    std::function<int(KsModuleCamera &)> call;
    int expected;
};

void PrintTo(const StateCase &c, std::ostream *os)
{
    *os << c.name;
}

class ModuleStates : public ::testing::TestWithParam<StateCase>
{
};

TEST_P(ModuleStates, resultOfCallInState)
{
    const StateCase &c = GetParam();
    ModuleRig rig;
    c.setup(rig);
    EXPECT_EQ(c.call(*rig.module), c.expected);
}

const auto kFresh = [](ModuleRig &) {};
const auto kInited = [](ModuleRig &rig) { rig.init(); };
const auto kPreview = [](ModuleRig &rig) {
    rig.init();
    ASSERT_EQ(rig.module->startPreview(nullptr), 0);
};
const auto kRecording = [](ModuleRig &rig) {
    rig.init();
    ASSERT_EQ(rig.module->startRecord(0), 0);
};

INSTANTIATE_TEST_SUITE_P(Cases, ModuleStates,
    ::testing::Values(StateCase { "initTwice", kInited, [](KsModuleCamera &m) { return m.init(nullptr); }, 1 },
        StateCase { "startRecordBeforeInit", kFresh, [](KsModuleCamera &m) { return m.startRecord(0); }, -401 },
        StateCase { "startRecordTwice", kRecording, [](KsModuleCamera &m) { return m.startRecord(0); }, 1 },
        StateCase { "stopRecordWithoutRecording", kInited, [](KsModuleCamera &m) { return m.stopRecord(); }, -402 },
        StateCase { "drainWithoutRecording", kInited, [](KsModuleCamera &m) { return m.drain(); }, -402 },
        StateCase { "stopRecordWhileRecording", kRecording, [](KsModuleCamera &m) { return m.stopRecord(); }, 0 },
        StateCase { "clipImageBeforeInit", kFresh, [](KsModuleCamera &m) { return m.clipImage(); }, -401 },
        StateCase { "clipImageIdle", kInited, [](KsModuleCamera &m) { return m.clipImage(); }, -407 },
        StateCase { "clipImageWhilePreview", kPreview, [](KsModuleCamera &m) { return m.clipImage(); }, 0 },
        StateCase { "clipImageWhileRecording", kRecording, [](KsModuleCamera &m) { return m.clipImage(); }, 0 },
        StateCase { "registerCallbackWhilePreview", kPreview,
            [](KsModuleCamera &m) { return m.registerCallback(nullptr); }, -407 },
        StateCase {
            "setPoolModuleWhilePreview", kPreview, [](KsModuleCamera &m) { return m.setPoolModule(nullptr); }, -407 },
        StateCase { "setPreviewBackgroundWhilePreview", kPreview,
            [](KsModuleCamera &m) { return m.setPreviewBackground(1, QColor(Qt::red)); }, -407 },
        StateCase { "setPoolModuleIdle", kInited, [](KsModuleCamera &m) { return m.setPoolModule(nullptr); }, 0 },
        StateCase { "configBeforeInit", kFresh, [](KsModuleCamera &m) { return m.config(1, 1000); }, -401 },
        StateCase { "startPreviewBeforeInit", kFresh, [](KsModuleCamera &m) { return m.startPreview(nullptr); }, -401 },
        StateCase { "startPreviewTwice", kPreview, [](KsModuleCamera &m) { return m.startPreview(nullptr); }, 1 },
        StateCase { "stopPreviewBeforeInit", kFresh, [](KsModuleCamera &m) { return m.stopPreview(); }, -401 },
        StateCase { "repaintBeforeInit", kFresh, [](KsModuleCamera &m) { return m.repaint(); }, -401 },
        StateCase { "setCaptureRectBeforeInit", kFresh,
            [](KsModuleCamera &m) {
                QRect r(0, 0, 10, 10);
                return m.setCaptureRect(&r);
            },
            -401 },
        StateCase { "cameraSizeWithoutCamera", kInited,
            [](KsModuleCamera &m) {
                QSize s;
                return m.getCameraSize(&s);
            },
            -1 },
        StateCase { "cameraFrameInfoWithoutFrame", kInited,
            [](KsModuleCamera &m) { return m.getCameraFrameInfo(nullptr, nullptr, nullptr); }, -1 },
        StateCase { "busyCameraMayRetry",
            [](ModuleRig &rig) {
                rig.init();
                rig.booth->openResult = -10;
            },
            [](KsModuleCamera &m) { return m.startPreview(nullptr); }, -409 },
        StateCase { "failingCameraIsDeviceFailure",
            [](ModuleRig &rig) {
                rig.init();
                rig.booth->openResult = -1;
            },
            [](KsModuleCamera &m) { return m.startPreview(nullptr); }, -405 }),
    [](const ::testing::TestParamInfo<StateCase> &info) { return std::string(info.param.name); });

// The quality type is applied without force only when it differs from the stored one, and
// stored only with force.
TEST(KsModuleCamera, qualityTable)
{
    ModuleRig rig;
    rig.init();
    struct Step
    {
        std::function<int(KsModuleCamera &)> call;
        int result;
        int bitRateKbps;
        int storedType;
    };
    const Step steps[] = {
        { [](KsModuleCamera &) { return 0; }, 0, 4000, 0 },
        { [](KsModuleCamera &m) { return m.config(1, 1500); }, 0, 1500, 0 },
        { [](KsModuleCamera &m) { return m.setQualityType(0, false); }, 1, 1500, 0 },
        { [](KsModuleCamera &m) { return m.setQualityType(1, false); }, 0, 2000, 0 },
        { [](KsModuleCamera &m) { return m.setQualityType(0, false); }, 1, 2000, 0 },
        { [](KsModuleCamera &m) { return m.setQualityType(1, true); }, 0, 2000, 1 },
        { [](KsModuleCamera &m) { return m.setQualityType(0, true); }, 0, 4000, 0 },
        { [](KsModuleCamera &m) { return m.setQualityType(7, false); }, 0, 4000, 0 },
    };
    int n = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(n++);
        EXPECT_EQ(s.call(*rig.module), s.result);
        EXPECT_EQ(rig.module->encoderBitRateKbps(), s.bitRateKbps);
        EXPECT_EQ(rig.module->qualityType(), s.storedType);
    }
}

TEST(KsModuleCamera, screenSettersReachTheScreenLibrary)
{
    ModuleRig rig;
    rig.init();
    const QRect area(10, 20, 300, 200);
    EXPECT_EQ(rig.module->setCaptureRect(&area), 0);
    EXPECT_EQ(rig.screen->rect.right, 310);
    EXPECT_EQ(rig.screen->rect.bottom, 220);
    QRect back;
    EXPECT_EQ(rig.module->getCaptureRect(&back), 0);
    EXPECT_EQ(back, area);
    KsClickHighlight click { 2, 20, 15, QColor(0xFF, 0x4F, 0x4E), QColor(0x4E, 0xAB, 0xFF) };
    EXPECT_EQ(rig.module->setClickHighlight(&click), 0);
    EXPECT_EQ(rig.screen->click.enabled, 2);
    EXPECT_EQ(uint32_t(rig.screen->click.leftColor), 0xFFFF4F4Eu);
}

TEST(FrameStamp, baseFollowsTheClock)
{
    struct Case
    {
        int64_t base;
        double fps;
        int64_t clockMs;
        int64_t index;
        bool counted;
        int64_t want;
    };
    const Case cases[] = {
        { 0, 25, 4000, 100, true, 0 }, // on time
        { 0, 25, 4000, 90, true, 10 }, // ten frames late
        { 12, 25, 4000, 90, true, 12 }, // never backward
        { 0, 25, 4000, 0, false, 0 }, // first frame keeps 0
        { 0, 30, 1000, 15, true, 15 }, // a camera at half its rate
        { 3, 25, 0, 5, true, 3 }, // negative difference changes nothing
    };
    for (const Case &c : cases)
        EXPECT_EQ(KsFrameStamp::advance(c.base, c.fps, c.clockMs, c.index, c.counted), c.want);
}

// A camera announcing 30 fps but delivering 15: each frame is placed on the grid by the clock's
// time, so its stamps keep pace with the clock, every other slot left empty.
TEST(KsModuleCamera, slowCameraStampsKeepPaceWithTheClock)
{
    ModuleRig rig;
    rig.init();
    rig.usePool();
    ASSERT_EQ(rig.module->startPreview(nullptr), 0);
    ASSERT_EQ(rig.module->startRecord(2), 0);
    KsVideoPipe &pipe = rig.module->pipe();
    for (int i = 0; i < 30; ++i) {
        rig.clock.ms = i * 1000 / 15;
        rig.booth->deliver(uint8_t(i * 8));
        // One at a time, so no frame is given up for a newer one.
        ASSERT_TRUE(ModuleRig::eventually([&] {
            return pipe.encodeRecordsPassed == pipe.encodeRecordsQueued && pipe.cameraQueue.filledCount() == 0;
        }));
    }
    EXPECT_EQ(rig.module->stopRecord(), 0);
    rig.pool->drain();
    const auto written = rig.file.snapshot();
    ASSERT_EQ(written.size(), 30u);
    int64_t last = -1;
    for (const auto &w : written) {
        EXPECT_EQ(w.info.timeBaseDen, 30);
        EXPECT_EQ(w.info.frameRateNum, 30);
        last = std::max(last, w.info.pts);
    }
    // Frame 29 arrives at 1933 ms, in slot 58, not in slot 29.
    EXPECT_EQ(last, 58);
}

// The screen's pictures are placed on the 25 fps grid by the clock's time when each was taken:
// a late one (125 ms) moves none after it, a pause keeps the stamps on the paused clock, and
// of two pictures taken in one slot the second is dropped.
TEST(KsModuleCamera, screenPicturesCarryTheTimeTheyWereTaken)
{
    ModuleRig rig;
    rig.init();
    rig.usePool();
    ASSERT_EQ(rig.module->startRecord(0), 0);
    const auto deliverAt = [&](int64_t ms) {
        rig.clock.ms = ms;
        rig.screen->deliver(64, 48, uint8_t(ms));
        rig.settleScreen();
    };
    for (int64_t ms : { 30, 70, 125, 150, 190, 190, 230 })
        deliverAt(ms);
    // Paused at 240 ms on the recording clock, which stands still until the resume.
    EXPECT_EQ(rig.module->pauseRecord(), 0);
    deliverAt(240);
    EXPECT_EQ(rig.module->pauseRecord(), 0);
    for (int64_t ms : { 270, 310 })
        deliverAt(ms);
    EXPECT_EQ(rig.module->stopRecord(), 0);
    rig.pool->drain();
    std::vector<int64_t> pts;
    for (const auto &w : rig.file.snapshot())
        pts.push_back(w.info.pts);
    std::sort(pts.begin(), pts.end());
    EXPECT_EQ(pts, (std::vector<int64_t> { 0, 2, 3, 4, 5, 6, 7, 8 }));
}

// With every camera record waiting for the encoder, a new sample replaces the oldest one.
TEST(KsModuleCamera, fullCameraQueueGivesUpTheOldestFrame)
{
    ModuleRig rig;
    rig.init();
    ASSERT_EQ(rig.module->startPreview(nullptr), 0);
    // A screen recording: the camera's recorded frames pile up in the camera queue.
    ASSERT_EQ(rig.module->startRecord(0), 0);
    KsVideoPipe &pipe = rig.module->pipe();
    for (int i = 1; i <= 8; ++i) {
        rig.booth->deliver(uint8_t(i));
        ASSERT_TRUE(ModuleRig::eventually([&] { return pipe.displayQueue.filledCount() == 0; }));
        ASSERT_TRUE(ModuleRig::eventually([&] { return pipe.encodeRecordsPassed == pipe.encodeRecordsQueued; }));
    }
    EXPECT_EQ(pipe.cameraQueue.filledCount(), 5);
    std::vector<int> serials;
    while (void *item = pipe.cameraQueue.takeFilled(0)) {
        serials.push_back(static_cast<KsFrameRecord *>(item)->serial);
        pipe.cameraQueue.putFree(item);
    }
    EXPECT_EQ(serials, (std::vector<int> { 4, 5, 6, 7, 8 }));
}

// With every camera record still on its way to the encoder (here: none passed on yet), a new
// sample of the recording has no record at all; it is lost, and counted as given up.
TEST(KsModuleCamera, sampleWithoutAnyRecordIsCountedAsGivenUp)
{
    ModuleRig rig;
    rig.init();
    ASSERT_EQ(rig.module->startRecord(0), 0);
    KsVideoPipe &pipe = rig.module->pipe();
    for (int i = 1; i <= 8; ++i)
        rig.booth->deliver(uint8_t(i));
    EXPECT_EQ(pipe.displayQueue.filledCount(), KsVideoPipe::kQueueCapacity);
    EXPECT_EQ(pipe.cameraFramesOfRecording, 8u);
    EXPECT_EQ(pipe.encodeRecordsQueued, uint64_t(KsVideoPipe::kQueueCapacity));
    EXPECT_EQ(pipe.cameraFramesGivenUp, 8u - KsVideoPipe::kQueueCapacity);
}

// The interface's copy of a frame stays as it was while the camera refills its records.
TEST(KsModuleCamera, framesForTheInterfaceAreStableCopies)
{
    ModuleRig rig;
    rig.init();
    ASSERT_EQ(rig.module->startPreview(nullptr), 0);
    rig.booth->deliver(42);
    ASSERT_EQ(rig.callback.frames.size(), 1u);
    const KsCameraFrame kept = KsCameraFrame::find(rig.callback.frames[0].data);
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kept.width(), rig.booth->width);
    for (int i = 0; i < 3 * KsCameraFrame::kRecentFrames; ++i)
        rig.deliverPaced(uint8_t(100 + i));
    ASSERT_EQ(rig.callback.frames.size(), size_t(1 + 3 * KsCameraFrame::kRecentFrames));
    EXPECT_EQ(kept.size(), rig.booth->width * rig.booth->height * 3 / 2);
    EXPECT_TRUE(std::all_of(kept.data(), kept.data() + kept.size(), [](uchar b) { return b == 42; }));
    // Long gone from the ring: a late receiver finds nothing instead of other pixels.
    EXPECT_TRUE(KsCameraFrame::find(rig.callback.frames[0].data).isNull());
    void *last = nullptr;
    int w = 0, h = 0;
    EXPECT_EQ(rig.module->getCameraFrameInfo(&last, &w, &h), 0);
    EXPECT_EQ(last, rig.callback.frames.back().data);
    EXPECT_EQ(static_cast<uchar *>(last)[0], uchar(100 + 3 * KsCameraFrame::kRecentFrames - 1));
}

// 900 ms without a camera frame is reported once per run, and never before a run's first frame.
TEST(KsModuleCamera, watchdogReportsASilentCameraOnce)
{
    ModuleRig rig;
    rig.init();
    ASSERT_EQ(rig.module->startPreview(nullptr), 0);
    rig.watchdogMs = 5000;
    // No frame yet in this run: nothing is watched.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(rig.callback.errorCount(), 0u);
    rig.booth->deliver(1);
    KsVideoPipe &pipe = rig.module->pipe();
    // The display thread reads the clock after it takes the frame and hands the record back
    // after that: only then is the frame's time 5000.
    ASSERT_TRUE(ModuleRig::eventually([&] {
        return pipe.displayQueue.filledCount() == 0 && pipe.cameraQueue.freeCount() == KsVideoPipe::kQueueCapacity;
    }));
    rig.watchdogMs = 5000 + 899;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(rig.callback.errorCount(), 0u);
    rig.watchdogMs = 5000 + 900;
    ASSERT_TRUE(rig.callback.waitForErrors(1));
    EXPECT_EQ(rig.callback.errors[0].code, -405);
    EXPECT_EQ(rig.callback.errors[0].text, "Camera Device failure");
    rig.watchdogMs = 9000;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(rig.callback.errorCount(), 1u);

    // A restarted preview is quiet until its first new frame.
    rig.module->stopPreview();
    ASSERT_EQ(rig.module->startPreview(nullptr), 0);
    rig.watchdogMs = 20000;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(rig.callback.errorCount(), 1u);
}

// The recording's tail: frames still queued at the stop reach the pool, whichever call ends
// the recording.
TEST(KsModuleCamera, stopEncodesTheQueuedTail)
{
    enum Ending { DrainThenStop, StopRecord, StopPreview };
    struct Case
    {
        const char *name;
        int type;
        Ending ending;
    };
    const Case cases[] = { { "screenDrain", 0, DrainThenStop }, { "cameraDrain", 2, DrainThenStop },
        { "screenStopRecord", 1, StopRecord }, { "cameraStopRecord", 2, StopRecord },
        { "cameraStopPreview", 2, StopPreview } };
    const int frames = KsVideoPipe::kQueueCapacity;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModuleRig rig;
        rig.init();
        rig.usePool();
        ASSERT_EQ(rig.module->startPreview(nullptr), 0);
        ASSERT_EQ(rig.module->startRecord(c.type), 0);
        for (int i = 0; i < frames; ++i) {
            rig.clock.ms = i * 40;
            if (c.type == 2)
                rig.booth->deliver(uint8_t(i * 9));
            else
                rig.screen->deliver(64, 48, uint8_t(i * 9));
        }
        if (c.ending == DrainThenStop) {
            EXPECT_EQ(rig.module->drain(), 0);
            EXPECT_EQ(rig.module->stopRecord(), 0);
        } else if (c.ending == StopRecord) {
            EXPECT_EQ(rig.module->stopRecord(), 0);
        } else {
            EXPECT_EQ(rig.module->stopPreview(), 0);
            EXPECT_FALSE(rig.module->isRecording());
        }
        EXPECT_EQ(rig.pool->drain(), 0);
        EXPECT_EQ(rig.file.snapshot().size(), size_t(frames));
        EXPECT_EQ(rig.callback.stops, 1);
    }
}

// Frames that arrive while paused are not encoded; the screen library is paused with the module.
TEST(KsModuleCamera, pausedScreenFramesAreNotEncoded)
{
    ModuleRig rig;
    rig.init();
    rig.usePool();
    ASSERT_EQ(rig.module->startRecord(0), 0);
    const auto settle = [&] { rig.settleScreen(); };
    rig.screen->deliver(64, 48, 1);
    settle();
    EXPECT_EQ(rig.module->pauseRecord(), 0);
    EXPECT_TRUE(rig.module->isPaused());
    EXPECT_EQ(rig.screen->pauses, 1);
    rig.clock.ms = 40;
    rig.screen->deliver(64, 48, 2);
    settle();
    EXPECT_EQ(rig.module->pauseRecord(), 0);
    EXPECT_EQ(rig.screen->pauses, 2);
    rig.clock.ms = 80;
    rig.screen->deliver(64, 48, 3);
    EXPECT_EQ(rig.module->stopRecord(), 0);
    rig.pool->drain();
    EXPECT_EQ(rig.file.snapshot().size(), 2u);
}

TEST(KsModuleCamera, cameraRecordingNeedsThePreview)
{
    ModuleRig rig;
    rig.init();
    rig.usePool();
    ASSERT_EQ(rig.module->startRecord(2), 0);
    EXPECT_EQ(rig.module->stopRecord(), 0);
    rig.pool->drain();
    EXPECT_EQ(rig.file.snapshot().size(), 0u);
}

// A snapshot request is served by the next frame of the source, once.
TEST(KsModuleCamera, snapshotBecomesOnePhotoPacket)
{
    class PhotoCounter : public IKsModulePhoto
    {
    public:
        int init() override { return 0; }
        int start() override { return 0; }
        int stop() override { return 0; }
        int destory() override { return 0; }
        int config(QString, QString) override { return 0; }
        int registerCallback(ICallBack *) override { return 0; }
        int saveMediaPacket(IKsMediaPacket *p) override
        {
            KsVideoPacketInfo info;
            p->getVideoInfo(&info);
            const uint8_t *d = p->getData();
            if (p->getSize() > 2 && d[0] == 0xFF && d[1] == 0xD8 && info.width == 64)
                ++jpegs;
            return 0;
        }
        void setFileManager(IKsModuleFileManager *) override { }
        std::atomic<int> jpegs { 0 };
    } photos;

    ModuleRig rig;
    rig.init();
    rig.usePool();
    rig.pool->setPhotoModule(&photos);
    ASSERT_EQ(rig.module->startRecord(0), 0);
    EXPECT_EQ(rig.module->clipImage(), 0);
    rig.screen->deliver(64, 48, 10);
    rig.screen->deliver(64, 48, 20);
    rig.module->stopRecord();
    rig.pool->drain();
    EXPECT_EQ(photos.jpegs, 1);
}

// A pool whose photo packets are handed out only once the test lets them go; everything else
// goes to the real pool.
class HeldPhotoPool : public IKsModulePoolMgr
{
public:
    explicit HeldPhotoPool(IKsModulePoolMgr *pool)
        : m_pool(pool)
    { }
    int init() override { return m_pool->init(); }
    int start() override { return m_pool->start(); }
    int stop() override { return m_pool->stop(); }
    int uninit() override { return m_pool->uninit(); }
    int registerCallback(ICallBack *callback, void *user) override { return m_pool->registerCallback(callback, user); }
    int setPhotoModule(IKsModulePhoto *photo) override { return m_pool->setPhotoModule(photo); }
    int setLocalFileModule(IKsModuleLocalFile *file) override { return m_pool->setLocalFileModule(file); }
    IKsMediaPacket *getFreeAudioPacket(int timeoutMs) override { return m_pool->getFreeAudioPacket(timeoutMs); }
    IKsMediaPacket *getFreeVideoPacket(int timeoutMs) override { return m_pool->getFreeVideoPacket(timeoutMs); }
    IKsMediaPacket *getFreePhotoPacket(int timeoutMs) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_letGo.wait(lock, [this] { return m_open; });
        return m_pool->getFreePhotoPacket(timeoutMs);
    }
    int pushAudioPacket(IKsMediaPacket *packet) override { return m_pool->pushAudioPacket(packet); }
    int pushVideoPacket(IKsMediaPacket *packet) override { return m_pool->pushVideoPacket(packet); }
    int pushPhotoPacket(IKsMediaPacket *packet) override
    {
        ++photos;
        return m_pool->pushPhotoPacket(packet);
    }
    int setMaxDuration(int seconds) override { return m_pool->setMaxDuration(seconds); }
    int drain() override { return m_pool->drain(); }

    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_letGo.notify_all();
    }
    std::atomic<int> photos { 0 };

private:
    IKsModulePoolMgr *m_pool;
    std::mutex m_mutex;
    std::condition_variable m_letGo;
    bool m_open = false;
};

// The screen picture is saved as JPEG and handed to the pool away from the capture's thread:
// the frames after it keep coming while the snapshot waits (here for the pool), where saving a
// full-screen picture on a busy machine froze the recording's picture for up to a second.
TEST(KsModuleCamera, aSnapshotDoesNotHoldUpTheFramesAfterIt)
{
    ModuleRig rig;
    rig.init();
    rig.usePool();
    HeldPhotoPool held(rig.pool);
    rig.module->setPoolModule(&held);
    ASSERT_EQ(rig.module->startRecord(0), 0);
    EXPECT_EQ(rig.module->clipImage(), 0);
    std::atomic<int> delivered { 0 };
    std::thread capture([&] {
        for (uint8_t value : { 10, 20, 30 }) {
            rig.screen->deliver(64, 48, value);
            ++delivered;
        }
    });
    const bool wentOn = ModuleRig::eventually([&] { return delivered == 3; });
    held.open();
    capture.join();
    EXPECT_TRUE(wentOn) << "the capture waited for the snapshot";
    rig.module->stopRecord();
    EXPECT_EQ(held.photos, 1) << "the snapshot reached the pool before the recording's drain ended";
    rig.module->setPoolModule(rig.pool);
}

} // namespace
