/*
 * Checks KsMasterCommander against fake modules that write each call into engine.log, a fake
 * cloud, and a file manager that logs into the same log. Each test builds a commander through
 * make(), usually clears the log after setup it does not check, drives the commander, and then
 * asserts the order of logged calls with expectOrder, or counts of calls, signals and live audio
 * modules. A few tests swap in a real KsModuleFileManager, or real pool, writer and photo modules,
 * to check files on disk and listed rows. A stop that keeps its recording returns before the drain
 * ends, so tests that need its end wait for sigRecordingFinished through stopAndWait.
 */
#include "KsMasterCommander.h"
#include "CommanderFakes.h"
#include "CommanderTestHome.h"
#include "FakeClound.h"
#include "IKsModuleCamera.h"
#include "KsAudioDeviceRecord.h"
#include "KsLocalFileMgr.h"
#include "KsModuleFileManager.h"
#include "KsModulePhoto.h"
#include "KsModulePoolMgr.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Used both as the recording's folder name and as the file's base name, so the expected file is
// recordings/kName/kName.mp4.
const QString kName = QStringLiteral("20261212_101010123");

// Each test gets a fresh fixture, so a new temporary home, an empty log and fresh fakes.
class CommanderTest : public ::testing::Test
{
protected:
    // fileManager logs into engine.log; this works only because engine is declared, and so built,
    // before fileManager.
    CommanderTest()
        : fileManager(engine.log)
    { }

    // Returns ownership so that a test can reset() the commander to run its teardown at a chosen
    // point. Without an argument the logging file manager is used.
    std::unique_ptr<KsMasterCommander> make(IKsModuleFileManager *manager = nullptr)
    {
        return std::make_unique<KsMasterCommander>(
            engine.modules(home.settings.get(), &cloud, manager ? manager : &fileManager));
    }

    // Asserts that the entries appear in the log in this order.
    void expectOrder(const QStringList &expected)
    {
        // An empty result means every expected entry was found in this order. Otherwise it names
        // the first entry that was not, and the whole log is printed with it.
        const QString wrong = engine.log.firstOutOfOrder(expected);
        EXPECT_TRUE(wrong.isEmpty()) << qPrintable(wrong)
                                     << " missing or out of order in: " << qPrintable(engine.log.entries().join(' '));
    }

    // The stop returns before the recording has ended: the drain runs on a worker.
    static void stopAndWait(KsMasterCommander &commander, const std::function<void()> &meanwhile = {})
    {
        // The spy is made before the stop so that a signal emitted inside stopToRecord itself is
        // still counted.
        QSignalSpy finished(&commander, &KsMasterCommander::sigRecordingFinished);
        commander.stopToRecord(false);
        // Runs while the drain may still be going, so a test can issue calls that land during the
        // stop.
        if (meanwhile)
            meanwhile();
        // The count check covers a signal that was already emitted; wait() only waits for a later
        // one and would otherwise time out after 30 s.
        ASSERT_TRUE(finished.count() == 1 || finished.wait(30000)) << "the stop ended";
    }

    // Creates the folder and a 4096-byte file of 'x' and returns its full path. Tests use only the
    // file's presence and path, never its content.
    QString makeRecordingFile(const QString &name, const QString &file)
    {
        const QString folder = home.recordings() + "/" + name;
        QDir().mkpath(folder);
        QFile f(folder + "/" + file);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(4096, 'x'));
        return f.fileName();
    }

    CommanderTestHome home;
    FakeEngine engine;
    FakeClound cloud;
    LoggingFileManager fileManager;
};

// After construction the log holds the full bring-up order, and the cloud has exactly one callback
// registered.
TEST_F(CommanderTest, ConstructionWiresModulesAndStartsTheLevelMeters)
{
    auto commander = make();
    expectOrder({ "fileManager.registerCallback", "fileManager.init", "photo.init", "photo.setFileManager",
        "localFile.init", "pool.init", "pool.setLocalFileModule", "pool.setPhotoModule", "video.init", "video.config",
        "video.registerCallback", "video.setPoolModule", "watcher.registerCallback", "watcher.open",
        "previewAudio.registerCallback", "previewAudio.initDefault", "previewAudio.start", "video.setShowCursor",
        "video.setClickHighlight", "video.setCursorHighlight", "video.setQualityType" });
    EXPECT_EQ(cloud.count("addCallBack"), 1);
    EXPECT_FALSE(commander->isRecording());
}

// Writer and pool must be running before any producer, or the first packets are refused. The
// sound endpoints open before the clock starts, so the sound starts with the picture.
TEST_F(CommanderTest, StartRunsConsumersBeforeProducers)
{
    auto commander = make();
    engine.log.clear();
    commander->startToRecord({ "mic" }, QRect(0, 0, 1920, 1080), 0, kName, kName);
    // The preview audio stops before anything starts. The capture audio is initialised and started
    // only once the file manager, photo module, writer and pool run, and the video records last.
    expectOrder({ "previewAudio.stop", "fileManager.start", "photo.config", "photo.start", "localFile.start",
        "pool.start", "captureAudio.init", "captureAudio.start", "video.startRecord0" });
    // The fake cloud numbers its reserved calls: a start makes the first, and a finished stop
    // makes the second (see the drain test).
    EXPECT_EQ(cloud.calls().filter("reserved").join(','), "reserved1");
    EXPECT_TRUE(commander->isRecording());
    EXPECT_TRUE(QDir(home.recordings() + "/" + kName).exists());
    EXPECT_EQ(QString::fromStdString(engine.lastParams.path), home.recordings() + "/" + kName + "/" + kName + ".mp4");
    // The folder path ends with a slash, unlike the file path above it.
    EXPECT_EQ(QString::fromStdString(engine.lastParams.folder), home.recordings() + "/" + kName + "/");
    EXPECT_EQ(engine.lastParams.videoBitRate, 4000000);
    EXPECT_EQ(engine.lastParams.segmentSeconds, 5);
    commander->stopToRecord(false);
}

TEST_F(CommanderTest, FileSizeComesFromTheCameraOrTheAdjustedRectangle)
{
    struct Case
    {
        int type;
        QRect rect;
        QSize expected;
    };
    // Type 0 keeps the full rectangle. Type 1 takes the rectangle's size, so 801x601 comes out as
    // 800x600. Type 2 ignores the rectangle and takes 640x480, the size the fake camera reports
    // (see getCameraSize below).
    const Case cases[] = {
        { 0, QRect(0, 0, 1920, 1080), QSize(1920, 1080) },
        { 1, QRect(100, 50, 801, 601), QSize(800, 600) },
        { 2, QRect(0, 0, 1920, 1080), QSize(640, 480) },
    };
    auto commander = make();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        engine.log.clear();
        commander->startToRecord({}, c.rect, c.type, kName, kName);
        EXPECT_EQ(QSize(engine.lastParams.width, engine.lastParams.height), c.expected);
        // Type 2 never moves the screen rectangle.
        EXPECT_EQ(engine.log.indexOf("video.setCaptureRect") >= 0, c.type != 2);
        // Each case stops, so the next start begins from a commander that is not recording.
        commander->stopToRecord(false);
    }
}

// The encoder and the mixer hold the tail of the recording: they must reach the pool, and
// the pool the writer, before the file is closed.
TEST_F(CommanderTest, StopDrainsSourcesAndPoolBeforeClosingTheFile)
{
    auto commander = make();
    commander->startToRecord({ "mic" }, QRect(0, 0, 640, 480), 0, kName, kName);
    engine.log.clear();
    stopAndWait(*commander);
    // The producers drain first. Then the pool drains and stops, and then the writer stops; the
    // video's stopRecord comes only after that. The capture audio is released after the file
    // manager stops, and the preview audio restarts last.
    expectOrder({ "captureAudio.drain", "video.drain", "pool.drain", "pool.stop", "localFile.stop", "video.stopRecord",
        "photo.stop", "fileManager.stop", "captureAudio.stop", "captureAudio.release", "captureAudio.delete",
        "previewAudio.start" });
    EXPECT_EQ(cloud.calls().filter("reserved").join(','), "reserved1,reserved2");
    EXPECT_FALSE(commander->isRecording());
    // Only the restarted preview audio module remains once the capture module is deleted.
    EXPECT_EQ(engine.audioModulesAlive, 1);
}

TEST_F(CommanderTest, CaptureAudioThatFailedIsStillReleased)
{
    struct Case
    {
        const char *name;
        int init;
        int start;
    };
    // In each case either init or start returns an error code and the other returns 0.
    const Case cases[] = { { "start failed", 0, -408 }, { "init failed", -404, 0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The script is read when the commander calls the fake, so it must be set before the
        // start.
        engine.script.captureAudioInit = c.init;
        engine.script.captureAudioStart = c.start;
        auto commander = make();
        commander->startToRecord({ "mic" }, QRect(0, 0, 640, 480), 0, kName, kName);
        engine.log.clear();
        stopAndWait(*commander);
        // A source that never ran has no tail to drain, but its endpoints are still open.
        EXPECT_EQ(engine.log.indexOf("captureAudio.drain"), -1);
        expectOrder({ "captureAudio.stop", "captureAudio.release", "captureAudio.delete", "previewAudio.start" });
        EXPECT_EQ(engine.audioModulesAlive, 1);
    }
}

TEST_F(CommanderTest, FailedVideoStartLeavesNotRecordingButStopStillEndsTheWriter)
{
    engine.script.videoStartRecord = -405;
    auto commander = make();
    // The call still answers true; only isRecording shows that the video did not start.
    EXPECT_TRUE(commander->startToRecord({}, QRect(0, 0, 640, 480), 0, kName, kName));
    EXPECT_FALSE(commander->isRecording());
    engine.log.clear();
    stopAndWait(*commander);
    // The pool and writer were started before the video failed, so the stop still drains and stops
    // them.
    expectOrder({ "pool.drain", "pool.stop", "localFile.stop" });
}

// The controller stops the camera preview right after the stop and opens the player when the
// stop is over: the preview is stopped by then.
TEST_F(CommanderTest, CallsDeferredByTheStopRunBeforeItIsToldOver)
{
    auto commander = make();
    commander->startToRecord({ "mic" }, QRect(0, 0, 640, 480), 0, kName, kName);
    int loggedWhenTold = -1;
    QObject::connect(commander.get(), &KsMasterCommander::sigRecordingFinished,
        [&] { loggedWhenTold = engine.log.entries().size(); });
    engine.log.clear();
    stopAndWait(*commander, [&] { commander->stopPreviewCamera(); });
    const int stopped = engine.log.indexOf("video.stopPreview");
    // The preview stop asked for during the drain is held back until after stopRecord, yet it
    // still runs before the finished signal.
    EXPECT_GT(stopped, engine.log.indexOf("video.stopRecord"));
    EXPECT_LT(stopped, loggedWhenTold);
}

TEST_F(CommanderTest, StopWithoutRecordingTouchesNothing)
{
    auto commander = make();
    engine.log.clear();
    // The discard path is taken on purpose: even that does nothing without a recording.
    commander->stopToRecord(true);
    EXPECT_TRUE(engine.log.entries().isEmpty()) << qPrintable(engine.log.entries().join(' '));
}

// Removal is synchronous: the event loop may already have ended when the user discards.
TEST_F(CommanderTest, DiscardRemovesFolderAndRowsBeforeStopReturns)
{
    // A real manager, so that the rows and the sgnlFileAdded signal are real.
    KsModuleFileManager manager;
    auto commander = make(&manager);
    commander->startToRecord({}, QRect(0, 0, 640, 480), 0, kName, kName);
    const QString video = makeRecordingFile(kName, kName + ".mp4");
    // A snapshot taken while recording was listed at once.
    const QString snapshot = makeRecordingFile(kName, "20261212_101011000.jpg");
    // Lists the snapshot the way a save during recording does, so the discard must also remove a
    // row that already exists.
    manager.fileSaved(snapshot.toUtf8().constData(), 0);
    // The file the fake engine reports when the recording stops.
    engine.script.reportOnStop = video;
    QSignalSpy added(&manager, &KsModuleFileManager::sgnlFileAdded);
    QSignalSpy stopped(commander.get(), &KsMasterCommander::sigLocalFileStopped);

    commander->stopToRecord(true);

    EXPECT_FALSE(QDir(home.recordings() + "/" + kName).exists());
    // The stop is still reported once, but nothing is added, and the snapshot's row is gone too.
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(added.count(), 0);
    EXPECT_TRUE(manager.getFileDataList().isEmpty());
    // Only the recording's own folder is removed, not the recordings root.
    EXPECT_TRUE(QDir(home.recordings()).exists());
}

TEST_F(CommanderTest, KeptRecordingStaysAndIsListed)
{
    KsModuleFileManager manager;
    auto commander = make(&manager);
    commander->startToRecord({}, QRect(0, 0, 640, 480), 0, kName, kName);
    engine.script.reportOnStop = makeRecordingFile(kName, kName + ".mp4");
    QSignalSpy added(&manager, &KsModuleFileManager::sgnlFileAdded);

    stopAndWait(*commander);

    EXPECT_TRUE(QFile::exists(engine.script.reportOnStop));
    // The kept file is added exactly once, with the path that was reported.
    ASSERT_EQ(added.count(), 1);
    ASSERT_EQ(manager.getFileDataList().size(), 1);
    EXPECT_EQ(manager.getFileDataList().first().path, engine.script.reportOnStop);
}

// The discard flag belongs to the recording whose file is reported, found by its base name.
TEST_F(CommanderTest, DiscardFollowsTheReportedFilesBaseName)
{
    KsModuleFileManager manager;
    auto commander = make(&manager);
    const QString first = QStringLiteral("20261212_101010001");
    const QString second = QStringLiteral("20261212_101020002");

    commander->startToRecord({}, QRect(0, 0, 640, 480), 0, first, first);
    engine.script.reportOnStop = makeRecordingFile(first, first + ".mp4");
    // The first recording is kept. Its stop is not waited for here.
    commander->stopToRecord(false);

    commander->startToRecord({}, QRect(0, 0, 640, 480), 0, second, second);
    engine.script.reportOnStop = makeRecordingFile(second, second + ".mp4");
    commander->stopToRecord(true);

    EXPECT_TRUE(QDir(home.recordings() + "/" + first).exists());
    EXPECT_FALSE(QDir(home.recordings() + "/" + second).exists());
    // A later file report of the kept recording removes nothing.
    commander->onLocalFileStopped(home.recordings() + "/" + first + "/" + first + ".mp4", 1, 1);
    EXPECT_TRUE(QDir(home.recordings() + "/" + first).exists());
}

// Real pool, writer, photo module and file manager; the video and audio produce nothing.
TEST_F(CommanderTest, StopBeforeTheFirstPacketReportsNoFile)
{
    KsModuleFileManager manager;
    // Real pool, writer and photo module, so that whether a file exists depends on packets
    // actually reaching the writer.
    engine.poolFactory = [] { return createKsModulePoolMgr(); };
    engine.localFileFactory = [] { return createKsModuleLocalFile(); };
    engine.photoFactory = [] { return createKsModulePhoto(); };
    // The same manager serves both passes, so the empty list also shows that the keep pass listed
    // nothing.
    for (const bool discard : { false, true }) {
        SCOPED_TRACE(discard);
        auto commander = make(&manager);
        QSignalSpy stopped(commander.get(), &KsMasterCommander::sigLocalFileStopped);
        commander->startToRecord({}, QRect(0, 0, 640, 480), 0, kName, kName);
        if (discard)
            commander->stopToRecord(true);
        else
            stopAndWait(*commander);
        EXPECT_EQ(stopped.count(), 0);
        EXPECT_TRUE(manager.getFileDataList().isEmpty());
        EXPECT_FALSE(QFile::exists(home.recordings() + "/" + kName + "/" + kName + ".mp4"));
    }
}

TEST_F(CommanderTest, DeviceListKeepsCaptureEndpointsAndOnlyTheDefaultSpeaker)
{
    KsEngineModules modules = engine.modules(home.settings.get(), &cloud, &fileManager);
    // The fifth field is 1 for the microphones and 0 for the speakers, and the last flag marks the
    // default. So both microphones are kept, only spk.a among the speakers, and mic.b is the
    // default microphone.
    modules.listDevices = [](std::list<KsAudioDeviceRecord> &out) {
        out.push_back({ "mic.a", "Mic A", "", 1, 1, false });
        out.push_back({ "mic.b", "Mic B", "", 1, 1, true });
        out.push_back({ "spk.a", "Speaker A", "", 1, 0, true });
        out.push_back({ "spk.b", "Speaker B", "", 1, 0, false });
        return 0L;
    };
    KsMasterCommander commander(modules);
    const QMap<int, QMap<QString, QString>> list = commander.getAudioDeviceList();
    // Key 0 holds the microphones and key 1 holds the speakers.
    ASSERT_EQ(list.keys(), (QList<int> { 0, 1 }));
    EXPECT_EQ(list[0], (QMap<QString, QString> { { "mic.a", "Mic A" }, { "mic.b", "Mic B" } }));
    EXPECT_EQ(list[1], (QMap<QString, QString> { { "spk.a", "Speaker A" } }));
    EXPECT_EQ(commander.getDefaultMicrophone(), "mic.b");
}

TEST_F(CommanderTest, ChosenDevicesReplaceThePreviewModule)
{
    auto commander = make();
    engine.log.clear();
    commander->setAudioDevices({ "mic.a", "spk.a" });
    // The old preview module is stopped, released and deleted before a new one is registered,
    // initialised and started.
    expectOrder({ "previewAudio.stop", "previewAudio.release", "previewAudio.delete", "previewAudio.registerCallback",
        "previewAudio.init", "previewAudio.start" });
    // Exactly one audio module is alive, so the old one was not leaked.
    EXPECT_EQ(engine.audioModulesAlive, 1);
}

TEST_F(CommanderTest, TearDownStopsPreviewAndRecordingBeforeFreeingModules)
{
    {
        auto commander = make();
        EXPECT_TRUE(commander->startPreviewCamera());
        EXPECT_EQ(commander->getCameraSize(), QSize(640, 480));
        // Recorded with type 2 while the camera preview runs, so teardown has both to stop.
        commander->startToRecord({ "mic" }, QRect(0, 0, 640, 480), 2, kName, kName);
        engine.log.clear();
    }
    // The preview and the writer stop first, and the audio modules are deleted before the video
    // module is destroyed. Then the pool, writer, photo and file manager go, and the watcher
    // closes last.
    expectOrder({ "video.stopPreview", "localFile.stop", "captureAudio.delete", "previewAudio.delete", "video.destory",
        "pool.uninit", "localFile.uninit", "localFile.delete", "photo.destory", "photo.delete", "fileManager.destory",
        "watcher.close", "watcher.delete" });
    // Three reserved calls by the end of teardown, one more than a start and a stop leave in the
    // drain test.
    EXPECT_EQ(cloud.calls().filter("reserved").join(','), "reserved1,reserved2,reserved3");
    // No audio module outlives the commander.
    EXPECT_EQ(engine.audioModulesAlive, 0);
}

TEST_F(CommanderTest, PreviewDuringRecordingKeepsTheRecordingClock)
{
    auto commander = make();
    commander->startToRecord({}, QRect(0, 0, 640, 480), 0, kName, kName);
    QThread::msleep(60);
    commander->startPreviewCamera();
    // Starting the preview 60 ms into the recording does not reset the recording clock.
    EXPECT_GE(commander->getRecordTime(), 60);
    commander->stopToRecord(false);
}

TEST_F(CommanderTest, StopPreviewAnswersWhetherTheModuleReportedAProblem)
{
    auto commander = make();
    engine.script.videoStopPreview = 0;
    // The answer means that the module returned a nonzero code, not that the preview stopped: 0
    // gives false and -401 gives true.
    EXPECT_FALSE(commander->stopPreviewCamera());
    engine.script.videoStopPreview = -401;
    EXPECT_TRUE(commander->stopPreviewCamera());
}

TEST_F(CommanderTest, PauseActsOnClockVideoAndCaptureAudio)
{
    auto commander = make();
    commander->startToRecord({}, QRect(0, 0, 640, 480), 0, kName, kName);
    engine.log.clear();
    commander->pauseRecord(true);
    const qint64 paused = commander->getRecordTime();
    QThread::msleep(30);
    // The clock stands still for the 30 ms of the pause.
    EXPECT_EQ(commander->getRecordTime(), paused);
    // The video module toggles: a second pause must not reach it.
    commander->pauseRecord(true);
    commander->pauseRecord(false);
    // Two calls in all: the first pause and the resume. The repeated pause(true) between them is
    // dropped.
    EXPECT_EQ(engine.log.entries().count("video.pauseRecord"), 2);
    expectOrder({ "video.pauseRecord", "captureAudio.pause", "video.pauseRecord", "captureAudio.resume" });
    commander->stopToRecord(false);
}

TEST_F(CommanderTest, CloudEventsReachTheCommandersSignals)
{
    auto commander = make();
    QSignalSpy online(commander.get(), &KsMasterCommander::sigNetworkStatusChanged);
    QSignalSpy user(commander.get(), &KsMasterCommander::sigUserLoginResult);
    cloud.notifyNetStatus(true);
    cloud.notifyUser(true, "Teacher", "/tmp/Teacher.png");
    ASSERT_EQ(online.count(), 1);
    // The first argument of the network signal carries the online state.
    EXPECT_TRUE(online.first().at(0).toBool());
    ASSERT_EQ(user.count(), 1);
    // In the login signal, argument 1 is the user's name and argument 2 is the picture's path.
    EXPECT_EQ(user.first().at(1).toString(), "Teacher");
    EXPECT_EQ(user.first().at(2).toString(), "/tmp/Teacher.png");
    cloud.logoutAnswer = false;
    // The commander answers with whatever the cloud answers for the logout.
    EXPECT_FALSE(commander->logout());
    commander->showLogin(nullptr);
    EXPECT_EQ(cloud.count("showLogin"), 1);
}

// The panel cannot forget a callback: after the commander is gone it may still call it.
TEST_F(CommanderTest, CloudCallbackOutlivesTheCommander)
{
    // The commander is destroyed at once, but the callback it registered stays with the cloud.
    make().reset();
    ASSERT_EQ(cloud.callBacks().size(), 1);
    // Notifying after the commander is gone must not crash; the test has nothing else to check.
    cloud.notifyNetStatus(false);
    cloud.notifyUser(false, QString(), QString());
}

} // namespace
