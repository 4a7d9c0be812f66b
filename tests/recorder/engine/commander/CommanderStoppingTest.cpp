#include "CommanderFakes.h"
#include "CommanderTestHome.h"
#include "FakeClound.h"
#include "IKsMediaPacket.h"
#include "KsCameraEntry.h"
#include "KsLocalFileMgr.h"
#include "KsMasterCommander.h"
#include "KsModulePhoto.h"
#include "KsModulePoolMgr.h"
#include "SyntheticMedia.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {

const QString kStoppedName = QStringLiteral("20261213_101010123");
// What x264 keeps back at 1080p (B-frames and look-ahead): it comes out only in the drain.
const size_t kHeldFrames = 13;

// The real pool, writer (finishing in the background), photo module; a video module whose drain
// waits at a gate and then pushes the frames its encoder held into the pool.
class GatedRecording
{
public:
    GatedRecording()
        : fileManager(engine.log)
        , frames(SyntheticMedia::encodeVideo(320, 240, 25, 1, 50, 12))
        , opened(gate.get_future().share())
    {
        engine.poolFactory = [this] { return pool = createKsModulePoolMgr(); };
        engine.localFileFactory = [] { return createKsModuleLocalFile(); };
        engine.photoFactory = [] { return createKsModulePhoto(); };
        engine.onVideoDrain = [this](IKsModulePoolMgr *target) {
            drainThread = std::this_thread::get_id();
            opened.wait_for(std::chrono::seconds(30));
            for (size_t i = frames.size() - kHeldFrames; i < frames.size(); ++i)
                push(target, frames[i]);
        };
        commander = std::make_unique<KsMasterCommander>(engine.modules(home.settings.get(), &cloud, &fileManager));
    }

    ~GatedRecording()
    {
        openGate();
        if (opener.joinable())
            opener.join();
    }

    static void push(IKsModulePoolMgr *target, const SyntheticMedia::Unit &unit)
    {
        IKsMediaPacket *packet = target->getFreeVideoPacket(-1);
        ASSERT_NE(packet, nullptr);
        SyntheticMedia::fillPacket(packet, unit);
        ASSERT_EQ(target->pushVideoPacket(packet), 0);
    }

    // A recording whose encoder has put out all but the frames it holds.
    void record(const QString &name)
    {
        commander->startToRecord({ "mic" }, QRect(0, 0, 320, 240), 0, name, name);
        ASSERT_TRUE(commander->isRecording());
        for (size_t i = 0; i + kHeldFrames < frames.size(); ++i)
            push(pool, frames[i]);
    }

    void openGate()
    {
        if (!gateOpened.exchange(true))
            gate.set_value();
    }

    // The gate opens from another thread a little later: for calls that wait for the drain.
    void openGateSoon()
    {
        opener = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            openGate();
        });
    }

    QString mp4(const QString &name = kStoppedName) const
    {
        return home.recordings() + "/" + name + "/" + name + ".mp4";
    }

    // Finished and handed to the list, and every frame is in it, those the encoder held too.
    void expectWholeFile(const QString &name = kStoppedName)
    {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return engine.log.indexOf("fileManager.fileSaved " + mp4(name)) >= 0; }, 30000));
        const MediaProbe::File file = MediaProbe::probe(mp4(name).toStdString());
        ASSERT_TRUE(file.opened);
        const MediaProbe::Stream *video = file.find("h264");
        ASSERT_TRUE(video);
        EXPECT_EQ(video->packets, int64_t(frames.size()));
    }

    // Asserts that the entries appear in the log in this order.
    void expectOrder(const QStringList &expected)
    {
        const QString wrong = engine.log.firstOutOfOrder(expected);
        EXPECT_TRUE(wrong.isEmpty()) << qPrintable(wrong)
                                     << " missing or out of order in: " << qPrintable(engine.log.entries().join(' '));
    }

    CommanderTestHome home;
    FakeEngine engine;
    FakeClound cloud;
    LoggingFileManager fileManager;
    const std::vector<SyntheticMedia::Unit> frames;
    std::promise<void> gate;
    std::shared_future<void> opened;
    std::atomic<bool> gateOpened { false };
    std::thread opener;
    std::thread::id drainThread;
    IKsModulePoolMgr *pool = nullptr;
    std::unique_ptr<KsMasterCommander> commander;
};

class StoppingCommander : public ::testing::Test, public GatedRecording
{
};

TEST_F(StoppingCommander, StopReturnsWhileTheTailDrainsAndTheFileHoldsAllOfIt)
{
    record(kStoppedName);
    engine.log.clear();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    QSignalSpy finished(commander.get(), &KsMasterCommander::sigRecordingFinished);

    commander->stopToRecord(false);
    EXPECT_FALSE(gateOpened) << "returned with the encoder's tail still held";
    EXPECT_FALSE(commander->isRecording());
    // The interface's timers keep firing while the drain waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 5; }, 30000));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(engine.log.indexOf("captureAudio.delete"), -1) << "the capture keeps its endpoints until the drain";
    EXPECT_EQ(engine.log.indexOf("previewAudio.start"), -1);
    EXPECT_TRUE(QFile::exists(mp4() + ".recording")) << "the file is still open";

    openGate();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_NE(drainThread, std::this_thread::get_id());
    expectOrder({ "captureAudio.drain", "video.drain", "captureAudio.stop", "captureAudio.release",
        "captureAudio.delete", "previewAudio.start" });
    EXPECT_GE(engine.log.indexOf("fileManager.fileSaved"), 0) << "listed before it was told finished";
    EXPECT_EQ(cloud.calls().filter("reserved").join(','), "reserved1,reserved2");
    expectWholeFile();
    QTest::qWait(50);
    EXPECT_EQ(finished.count(), 1) << "told once";
}

// Calls that need the modules the drain holds wait for it; the recording stopped is kept whole.
TEST_F(StoppingCommander, CallsThatNeedTheDrainedModulesWaitForIt)
{
    const QString next = QStringLiteral("20261213_101020456");
    struct Case
    {
        const char *name;
        std::function<void(GatedRecording &)> call;
        // What the call did, in the log after the drain's end.
        const char *effect;
    };
    const Case cases[] = {
        { "a new start", [&](GatedRecording &t) { t.record(next); }, "video.startRecord0" },
        { "the camera preview's start", [](GatedRecording &t) { t.commander->startPreviewCamera(); },
            "video.startPreview" },
        { "quitting, which discards", [](GatedRecording &t) { t.commander->stopToRecord(true); }, nullptr },
        { "the end of the program", [](GatedRecording &t) { t.commander.reset(); }, "video.destory" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GatedRecording t;
        t.record(kStoppedName);
        t.commander->stopToRecord(false);
        t.openGateSoon();
        c.call(t);
        EXPECT_TRUE(t.gateOpened) << "returned only after the drain";
        t.expectOrder({ "video.drain", "video.stopRecord", "fileManager.stop" });
        if (c.effect)
            t.expectOrder({ "video.stopRecord", c.effect });
        t.expectWholeFile();
        // Listed, not thrown away: a discard asked for after the stop is not this recording's.
        EXPECT_TRUE(QTest::qWaitFor([&] { return t.engine.log.indexOf("fileManager.fileSaved") >= 0; }, 30000));
        EXPECT_TRUE(QFile::exists(t.mp4()));
        if (QString(c.name) == "a new start") {
            t.commander->stopToRecord(false);
            t.expectWholeFile(next);
        }
    }
}

// The rest run after the stop, in the order asked, or are refused; none reaches a module early.
TEST_F(StoppingCommander, OtherCallsRunAfterTheStopOrAreRefused)
{
    record(kStoppedName);
    QSignalSpy finished(commander.get(), &KsMasterCommander::sigRecordingFinished);
    commander->stopToRecord(false);
    engine.log.clear();

    EXPECT_FALSE(commander->stopPreviewCamera());
    EXPECT_TRUE(commander->selectCamera(KsCameraEntry()));
    commander->setAudioDevices({ "mic.b" });
    commander->updateSettings();
    EXPECT_NE(commander->clipImage(), 0);
    commander->pauseRecord(true);
    commander->repaintCamera();
    commander->stopToRecord(false);
    EXPECT_TRUE(engine.log.entries().filter("video.").isEmpty()) << qPrintable(engine.log.entries().join(' '));
    EXPECT_EQ(engine.log.indexOf("previewAudio.release"), -1);

    openGate();
    ASSERT_TRUE(finished.wait(30000));
    expectOrder({ "video.stopRecord", "previewAudio.start", "video.stopPreview", "video.setCamera",
        "previewAudio.release", "previewAudio.init", "video.setShowCursor", "video.setQualityType" });
    for (const char *refused : { "video.clipImage", "video.pauseRecord", "video.repaint" })
        EXPECT_EQ(engine.log.indexOf(refused), -1) << refused;
    EXPECT_EQ(engine.log.entries().count("video.drain"), 1) << "the second stop added nothing";
    expectWholeFile();
}

} // namespace
