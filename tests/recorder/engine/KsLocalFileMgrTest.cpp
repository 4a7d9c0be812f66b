/*
 * Drives KsLocalFileMgr through its result codes, its reports to the host callback
 * (RecordingLocalFileCbk) and its listing of finished files with the file manager
 * (RecordingFileManager). The plain tests check the codes for each call order, that reports begin
 * with the first packet, and that a start during a recording finishes the open one first.
 * BackgroundFinishTest builds a module that finishes files on its worker and holds that worker
 * shut with a gate. It then pumps this thread's event loop to watch the reports arrive later on
 * this thread. Further tests cover a stop from another thread, the defaults writerParams fills in,
 * and the writer type createWriter gives for each kind.
 */
#include "KsLocalFileMgr.h"
#include "EngineFakes.h"
#include "FileSizeLimit.h"
#include "IKsMediaPacket.h"
#include "IKsToLocalFile.h"
#include "KsLocalFileParams.h"
#include "KsMp4Finisher.h"
#include "KsWriterFactory.h"
#include "Releaser.h"
#include "SyntheticMedia.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

using PacketPtr = std::unique_ptr<IKsMediaPacket, Releaser>;

// Builds a 16-byte filler packet of the given type, always with 44100 audio info. Its bytes are
// not real media; they only serve to test results and routing.
PacketPtr packetOf(int type)
{
    PacketPtr p(IKsMediaPacket::create());
    p->setType(type);
    p->allocate(16);
    p->writeData("0123456789abcdef", 16);
    KsAudioPacketInfo info;
    info.sampleRate = info.timeBaseDen = 44100;
    p->setAudioInfo(info);
    return p;
}

class LocalFileTest : public ::testing::Test
{
protected:
    // Every test starts with an initialised module wired to the recording fakes and with an
    // existing rec folder for params.path.
    void SetUp() override
    {
        module.init();
        module.registerCallback(&cbk);
        module.setFileManager(&files);
        params.path = dir.filePath("rec/rec.mp4").toStdString();
        params.folder = dir.filePath("rec/").toStdString();
        // The folder must exist before start(). Without it the writes fail with ENOENT, as
        // unopenableFileFailsEveryPacket shows.
        QDir(dir.path()).mkpath("rec");
    }

    QTemporaryDir dir;
    KsLocalFileMgr module;
    RecordingLocalFileCbk cbk;
    RecordingFileManager files;
    KsLocalFileParams params;
};

} // namespace

// The codes are 2 for a call in the wrong state or with a null argument, 3 for a packet the writer
// refuses, and 0 for success. After stop() the module is back in its not-started state.
TEST_F(LocalFileTest, writePacketResults)
{
    PacketPtr audio = packetOf(IKsMediaPacket::Audio);
    PacketPtr photo = packetOf(IKsMediaPacket::Photo);
    EXPECT_EQ(module.writePacket(audio.get()), 2) << "before start";
    EXPECT_EQ(module.stop(), 2);
    EXPECT_EQ(module.start(nullptr), 2);
    ASSERT_EQ(module.start(&params), 0);
    EXPECT_EQ(module.writePacket(nullptr), 2);
    EXPECT_EQ(module.writePacket(photo.get()), 3) << "the image writer refuses photos";
    EXPECT_EQ(module.writePacket(audio.get()), 0);
    EXPECT_EQ(module.stop(), 0);
    EXPECT_EQ(module.writePacket(audio.get()), 2) << "after stop";
    EXPECT_EQ(module.stop(), 2);
}

TEST_F(LocalFileTest, finishedFileIsReportedToHostAndFileManager)
{
    ASSERT_EQ(module.start(&params), 0);
    const auto video = SyntheticMedia::encodeVideo(160, 120, 25, 1, 26, 12);
    PacketPtr packet(IKsMediaPacket::create());
    for (const auto &u : video) {
        SyntheticMedia::fillPacket(packet.get(), u);
        ASSERT_EQ(module.writePacket(packet.get()), 0);
    }
    // onStart came with the first packet. Nothing is reported as stopped until stop() is called.
    EXPECT_EQ(cbk.starts, 1);
    EXPECT_TRUE(cbk.stops.empty());
    ASSERT_EQ(module.stop(), 0);
    ASSERT_EQ(cbk.stops.size(), 1u);
    EXPECT_EQ(cbk.stops[0].path, params.path);
    EXPECT_DOUBLE_EQ(cbk.stops[0].seconds, 1.0);
    ASSERT_EQ(files.saved.size(), 1u);
    EXPECT_EQ(files.saved[0].path, params.path);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(params.path)));
}

// With no packets there is neither an onStart nor a finished file to report or list.
TEST_F(LocalFileTest, recordingWithoutPacketsReportsNothing)
{
    ASSERT_EQ(module.start(&params), 0);
    ASSERT_EQ(module.stop(), 0);
    EXPECT_EQ(cbk.starts, 0);
    EXPECT_TRUE(cbk.stops.empty());
    EXPECT_TRUE(files.saved.empty());
}

// start() accepts a path whose folder is missing; the failure appears only when packets are
// written.
TEST_F(LocalFileTest, unopenableFileFailsEveryPacket)
{
    params.path = dir.filePath("no/such/folder/rec.mp4").toStdString();
    ASSERT_EQ(module.start(&params), 0);
    PacketPtr audio = packetOf(IKsMediaPacket::Audio);
    EXPECT_EQ(module.writePacket(audio.get()), 3);
    EXPECT_EQ(module.writePacket(audio.get()), 3);
    EXPECT_EQ(module.stop(), 3) << "the recording has no file";
    EXPECT_EQ(cbk.failures, std::vector<int> { ENOENT }) << "told once, with the system's reason";
    EXPECT_TRUE(cbk.stops.empty());
    EXPECT_TRUE(files.saved.empty());
}

// A second start() while a file is open first finishes and reports that file. The final stop()
// ends the second recording.
TEST_F(LocalFileTest, restartFinishesTheOpenRecordingFirst)
{
    ASSERT_EQ(module.start(&params), 0);
    PacketPtr audio = packetOf(IKsMediaPacket::Audio);
    ASSERT_EQ(module.writePacket(audio.get()), 0);
    ASSERT_EQ(module.start(&params), 0);
    EXPECT_EQ(cbk.stops.size(), 1u);
    module.stop();
}

namespace {

// The recorder's module: a recording's file is finished on the module's worker. A gate posted
// to that worker before the stop holds the finishing back for as long as a test needs.
class BackgroundFinishTest : public ::testing::Test
{
protected:
    // Records 100 video frames interleaved with 4 s of audio. It then posts to the finish worker a
    // task that blocks until the gate opens, so any finish the stop queues behind it waits. The 30
    // s cap keeps the test from hanging forever if the gate never opens.
    void SetUp() override
    {
        module->init();
        module->registerCallback(&cbk);
        module->setFileManager(&files);
        params.path = dir.filePath("rec/rec.mp4").toStdString();
        params.folder = dir.filePath("rec/").toStdString();
        QDir(dir.path()).mkpath("rec");
        ASSERT_EQ(module->start(&params), 0);
        PacketPtr packet(IKsMediaPacket::create());
        for (const auto &u : SyntheticMedia::interleave(
                 SyntheticMedia::encodeVideo(320, 240, 25, 1, 100, 12), SyntheticMedia::encodeAudio(4.0))) {
            SyntheticMedia::fillPacket(packet.get(), u);
            ASSERT_EQ(module->writePacket(packet.get()), 0);
        }
        std::shared_future<void> opened = gate.get_future().share();
        // post() returns true once the task is queued on the worker.
        ASSERT_TRUE(module->finishWorker().post([opened] { opened.wait_for(std::chrono::seconds(30)); }));
    }

    // Whether the file is the plain MP4 a finished recording is, its marker's room freed.
    bool finished() const
    {
        // A marker under 1024 bytes counts as freed, and KsMp4Finisher answering AlreadyFinished
        // counts as a finished MP4.
        const QFileInfo marker(QString::fromStdString(params.path) + ".recording");
        KsFileModule::KsMp4Finisher check;
        return (!marker.exists() || marker.size() < 1024)
            && check.finish(params.path) == KsFileModule::KsMp4Finisher::AlreadyFinished;
    }

    // The marker goes only with the file's listing, which the list does: this fake list never.
    bool marked() const { return QFile::exists(QString::fromStdString(params.path) + ".recording"); }

    QTemporaryDir dir;
    RecordingLocalFileCbk cbk;
    RecordingFileManager files;
    KsLocalFileParams params;
    std::promise<void> gate;
    // Held by unique_ptr so that a test can destroy the module while its file still waits for the
    // worker.
    std::unique_ptr<KsLocalFileMgr> module { new KsLocalFileMgr(
        KsLocalFileMgr::Recording, KsLocalFileMgr::FinishInBackground) };
};

// Pumps this thread's Qt events in 10 ms slices until done() holds or 30 s pass; this is how
// reports queued from the worker get delivered here. It returns done() at the end, so a timeout
// fails the caller's ASSERT.
bool processEventsUntil(const std::function<bool()> &done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

TEST_F(BackgroundFinishTest, stopReturnsAtOnceAndTheFileIsReportedOnThisThreadWhenFinished)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    // A result of 1 means stop() returned with the finish left to the worker. At this point
    // nothing has been reported or listed, and the marker is still there.
    EXPECT_EQ(module->stop(), 1) << "finished in the background";
    EXPECT_TRUE(cbk.stops.empty());
    EXPECT_TRUE(files.saved.empty());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(params.path) + ".recording")) << "not finished yet";
    // This thread's timers keep firing while the file waits to be finished.
    ASSERT_TRUE(processEventsUntil([&] { return ticks >= 5; }));
    EXPECT_TRUE(cbk.stops.empty());

    // Opening the gate lets the worker finish the file, and the reports then come through this
    // thread's event loop.
    gate.set_value();
    ASSERT_TRUE(processEventsUntil([&] { return !cbk.finishedAfterStops.empty(); }));
    EXPECT_EQ(cbk.finishedAfterStops, std::vector<int> { 1 }) << "told once, after the file's report";
    ASSERT_EQ(cbk.stops.size(), 1u);
    EXPECT_EQ(cbk.stops[0].path, params.path);
    // The reported length comes out near the 4 s of audio that was written.
    EXPECT_NEAR(cbk.stops[0].seconds, 4.0, 0.1);
    ASSERT_EQ(files.saved.size(), 1u);
    EXPECT_EQ(files.savedOn[0], std::this_thread::get_id()) << "listed on the module's own thread";
    EXPECT_TRUE(cbk.failures.empty());
    EXPECT_TRUE(finished());
    EXPECT_TRUE(marked()) << "until the list has it";
}

TEST_F(BackgroundFinishTest, theModuleGoesOnlyOnceItsFileIsFinishedAndListed)
{
    // reset() destroys the module while the gate is still shut, so it must wait for the worker,
    // which the other thread lets go after 200 ms. When reset() returns, the file is finished and
    // both reports have been made, although no event loop ran.
    ASSERT_EQ(module->stop(), 1);
    // The program quits while the file waits: nothing of the event loop runs any more.
    std::thread opener([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        gate.set_value();
    });
    module.reset();
    opener.join();
    EXPECT_TRUE(finished()) << "no half-finished file";
    ASSERT_EQ(cbk.stops.size(), 1u);
    ASSERT_EQ(files.saved.size(), 1u) << "listed at the next start";
    EXPECT_EQ(cbk.finishedAfterStops, std::vector<int> { 1 });
}

TEST_F(BackgroundFinishTest, aDiscardedRecordingIsFinishedBeforeTheStopReturns)
{
    // Removed right after the stop: nothing may still write to it then.
    module->setFileManager(nullptr);
    // The gate opens first so the blocking task ends. With no file manager, stop() finishes the
    // file itself and returns 0 instead of 1.
    gate.set_value();
    EXPECT_EQ(module->stop(), 0);
    EXPECT_TRUE(finished());
    EXPECT_FALSE(marked()) << "no list takes it: nothing for the next start to list";
    EXPECT_EQ(cbk.stops.size(), 1u);
    EXPECT_TRUE(files.saved.empty());
}

// The commander stops a recording on its drain thread. A file whose writing failed (a full disk)
// is finished right there, yet the host and the list hear of it on the module's own thread.
TEST(KsLocalFileMgrStoppedElsewhere, failedFileIsToldAndListedOnTheModulesThread)
{
    QTemporaryDir dir;
    RecordingLocalFileCbk cbk;
    RecordingFileManager files;
    KsLocalFileMgr module(KsLocalFileMgr::Recording, KsLocalFileMgr::FinishInBackground);
    module.registerCallback(&cbk);
    module.setFileManager(&files);
    KsLocalFileParams params;
    params.path = dir.filePath("rec/rec.mp4").toStdString();
    params.folder = dir.filePath("rec/").toStdString();
    QDir(dir.path()).mkpath("rec");
    ASSERT_EQ(module.start(&params), 0);
    int refused = 0;
    {
        // While this object lives the recording runs into a file size limit, and the failures list
        // shows EFBIG. It is destroyed at the end of the block, before the stop.
        FileSizeLimit limit(60000);
        PacketPtr packet(IKsMediaPacket::create());
        for (const auto &u : SyntheticMedia::interleave(
                 SyntheticMedia::encodeVideo(320, 240, 25, 1, 100, 12), SyntheticMedia::encodeAudio(4.0))) {
            SyntheticMedia::fillPacket(packet.get(), u);
            // Any nonzero result counts as a refused packet.
            refused += module.writePacket(packet.get()) != 0;
        }
    }
    ASSERT_GT(refused, 0) << "the file hit its limit";
    EXPECT_EQ(cbk.failures, std::vector<int> { EFBIG });

    // stop() on another thread returns 1. Nothing is listed or reported from that thread; both
    // wait for this thread's event loop.
    std::thread stopper([&] { EXPECT_EQ(module.stop(), 1); });
    stopper.join();
    EXPECT_TRUE(files.saved.empty()) << "nothing was listed from the stopping thread";
    EXPECT_TRUE(cbk.stops.empty());

    ASSERT_TRUE(processEventsUntil([&] { return !cbk.finishedAfterStops.empty(); }));
    // What was written before the limit is listed, and it is listed on this thread.
    ASSERT_EQ(files.saved.size(), 1u) << "what reached the disk whole is listed";
    EXPECT_EQ(files.savedOn[0], std::this_thread::get_id());
    EXPECT_EQ(files.saved[0].path, params.path);
    ASSERT_EQ(cbk.stops.size(), 1u);
    EXPECT_GT(cbk.stops[0].seconds, 0.0);
    EXPECT_EQ(cbk.finishedAfterStops, std::vector<int> { 1 });
    // The stop does not report the failure a second time.
    EXPECT_EQ(cbk.failures, std::vector<int> { EFBIG }) << "told once";
}

// Zero fields become the defaults below, and given fields pass through unchanged. sampleRate, left
// at zero in given, still gets its default. pixelFormat is the exception: left untouched it comes
// out as -1, while an explicit 0 stays 0.
TEST(KsLocalFileMgrParams, zeroFieldsTakeDefaults)
{
    KsLocalFileParams empty;
    const auto d = KsLocalFileMgr::writerParams(empty);
    EXPECT_EQ(d.videoCodecId, 27);
    EXPECT_EQ(d.videoBitRate, 2000000);
    EXPECT_EQ(d.frameRateNum, 15);
    EXPECT_EQ(d.frameRateDen, 1);
    EXPECT_EQ(d.width, 1280);
    EXPECT_EQ(d.height, 720);
    EXPECT_EQ(d.gopSize, 6);
    EXPECT_EQ(d.pixelFormat, -1);
    EXPECT_EQ(d.audioCodecId, 86018);
    EXPECT_EQ(d.audioBitRate, 64000);
    EXPECT_EQ(d.sampleRate, 44100);
    EXPECT_EQ(d.channels, 2);

    KsLocalFileParams given;
    given.videoBitRate = 4000000;
    given.frameRateNum = 30000;
    given.frameRateDen = 1001;
    given.width = 1920;
    given.height = 1080;
    given.pixelFormat = 0;
    given.channels = 1;
    const auto g = KsLocalFileMgr::writerParams(given);
    EXPECT_EQ(g.videoBitRate, 4000000);
    EXPECT_EQ(g.frameRateNum, 30000);
    EXPECT_EQ(g.frameRateDen, 1001);
    EXPECT_EQ(g.width, 1920);
    EXPECT_EQ(g.height, 1080);
    EXPECT_EQ(g.pixelFormat, 0);
    EXPECT_EQ(g.channels, 1);
    EXPECT_EQ(g.sampleRate, 44100);
}

TEST(KsWriterFactory, kindsAndTypes)
{
    struct Case
    {
        int kind;
        int type; // 0 = no writer
    };
    // Kinds 0 and 2 both give a type 2 writer, while kinds 4 and -1 give no writer.
    for (const Case c : { Case { 0, 2 }, Case { 1, 1 }, Case { 2, 2 }, Case { 3, 3 }, Case { 4, 0 }, Case { -1, 0 } }) {
        std::unique_ptr<KsFileModule::IKsToLocalFile> writer(KsFileModule::createWriter(c.kind));
        if (c.type == 0) {
            EXPECT_EQ(writer, nullptr) << c.kind;
            continue;
        }
        ASSERT_NE(writer, nullptr) << c.kind;
        EXPECT_EQ(writer->getType(), c.type) << c.kind;
    }
}
