// A recording whose process is killed (SIGKILL: as a crash, a power cut or the session ending
// leave it) is found at the next start, repaired, listed and plays to its end.
#include "AnimatedScreen.h"
#include "CommanderTestHome.h"
#include "FakeClound.h"
#include "IKsModuleFileManager.h"
#include "KsEngineModules.h"
#include "KsMasterCommander.h"
#include "PulseTestTools.h"
#include "RecordingFileChecks.h"
#include "SyntheticMedia.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <iostream>

#include <unistd.h>

namespace {

const char kChildEnv[] = "TAVO_CRASH_TEST_CHILD";
const char kMicrophoneEnv[] = "TAVO_CRASH_TEST_MICROPHONE";
// The recording's clock at which the recording process dies.
const qint64 kKilledAtMs = 5000;

KsEngineModules modulesFor(FakeClound &cloud, KsTavoSettingsData *settings)
{
    KsEngineModules modules = KsEngineModules::standard();
    modules.cloud = [&cloud]() -> IKsClound * { return &cloud; };
    modules.settings = [settings] { return settings; };
    return modules;
}

} // namespace

// The recording process: records the name it is given and prints the recorded time, until it
// kills itself about 5 s into the recording. Run by the test below, skipped on its own.
TEST(CrashRecovery, ChildRecordsUntilKilled)
{
    const QString name = QString::fromLocal8Bit(qgetenv(kChildEnv));
    if (name.isEmpty())
        GTEST_SKIP() << "only as the child of KilledRecordingIsRepairedAndListedAtTheNextStart";
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    FakeClound cloud;
    KsTavoSettingsData settings(300, QDir::homePath() + "/settings.ini");
    KsMasterCommander commander(modulesFor(cloud, &settings));
    const QString microphone = QString::fromLocal8Bit(qgetenv(kMicrophoneEnv));
    ASSERT_TRUE(commander.getAudioDeviceList().value(0).contains(microphone)) << qPrintable(microphone);
    const QStringList systemSound = commander.getAudioDeviceList().value(1).keys();
    ASSERT_FALSE(systemSound.isEmpty());
    // An area, so that the encoder keeps up on a busy machine: what it still holds when the
    // process dies is lost whatever the file's form.
    commander.startToRecord({ microphone, systemSound.first() }, QRect(0, 0, 640, 360), 1, name, name);
    ASSERT_TRUE(commander.isRecording());
    for (;;) {
        QTest::qWait(50);
        const qint64 recordedMs = commander.getRecordTime();
        std::cout << "recorded-ms " << recordedMs << std::endl;
        // By its own hand, right after the print: the last time printed is the clock at the
        // kill, however late a busy machine let the parent read it.
        if (recordedMs >= kKilledAtMs)
            ::kill(::getpid(), SIGKILL);
    }
}

TEST(CrashRecovery, KilledRecordingIsRepairedAndListedAtTheNextStart)
{
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    CommanderTestHome home;
    AnimatedScreen screen;
    QTest::qWait(300);
    const QString name = QDateTime::currentDateTime().toString("yyyyMMdd_hhmmsszzz");
    const QString mp4 = home.recordings() + "/" + name + "/" + name + ".mp4";
    // A microphone that hands its sound over as it comes, as a sound card's does. The test
    // server's default one (a sine source) hands it over in 2-second blocks: up to 2 s of its
    // sound is still in the sound server when the recording process dies, out of any writer's
    // reach, and the mixed track can only be as long as its shortest input.
    const QString sink = uniqueEndpointName("tavo_crash_mic_sink");
    const QString microphone = uniqueEndpointName("tavo_crash_mic");
    ScopedPulseModule micSink("module-null-sink", { "sink_name=" + sink, "rate=44100" });
    ScopedPulseModule tone("module-sine", { "sink=" + sink, "frequency=660" });
    ScopedPulseModule micSource("module-remap-source",
        { "master=" + sink + ".monitor", "source_name=" + microphone,
            "source_properties=device.description=" + microphone });
    ASSERT_TRUE(micSink.loaded() && tone.loaded() && micSource.loaded());

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildEnv, name);
    env.insert(kMicrophoneEnv, microphone);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
        { "--gtest_filter=CrashRecovery.ChildRecordsUntilKilled", "--gtest_also_run_disabled_tests" });
    ASSERT_TRUE(child.waitForStarted(10000));

    // About 5 s into the recording, by the child's own clock, the child dies.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000 && child.state() == QProcess::Running) {
        // The animated screen runs on this thread's event loop.
        QTest::qWait(100);
    }
    if (child.state() == QProcess::Running) {
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000));
    }
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    qint64 recordedMs = 0;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("recorded-ms "))
            recordedMs = line.mid(12).toLongLong();
    }
    ASSERT_GE(recordedMs, kKilledAtMs) << "the child ended before its time";

    ASSERT_TRUE(QFile::exists(mp4));
    EXPECT_TRUE(QFile::exists(mp4 + ".recording")) << "the killed recording is marked as unfinished";

    // The next start: the engine comes up, and with it the recorded-file manager.
    FakeClound cloud;
    {
        KsMasterCommander commander(modulesFor(cloud, home.settings.get()));
        IKsModuleFileManager *files = commander.getFileManager();
        const IKsModuleFileManager::Interrupted found = files->takeInterruptedRecordings();
        EXPECT_EQ(found.recovered, QStringList { mp4 });
        EXPECT_TRUE(found.keptAside.isEmpty()) << qPrintable(found.keptAside.join(','));
        EXPECT_TRUE(files->takeInterruptedRecordings().recovered.isEmpty()) << "told once";
        EXPECT_FALSE(QFile::exists(mp4 + ".recording"));

        qint64 listedMs = -1;
        for (const KsFileData &entry : files->getFileDataList()) {
            if (entry.path == mp4)
                listedMs = entry.duration;
        }
        EXPECT_GE(listedMs, recordedMs - 2000) << "recorded " << recordedMs << " ms";
        EXPECT_LE(listedMs, recordedMs + 1000);
        std::cout << "recorded " << recordedMs << " ms before the kill, listed with " << listedMs << " ms" << std::endl;
    }

    const MediaProbe::File probe = MediaProbe::probe(mp4.toStdString());
    ASSERT_TRUE(probe.opened);
    EXPECT_TRUE(probe.find("h264"));
    EXPECT_TRUE(probe.find("aac"));
    const MediaProbe::Decoded decoded = MediaProbe::decode(mp4.toStdString());
    ASSERT_TRUE(decoded.opened);
    EXPECT_EQ(decoded.errors, 0);
    EXPECT_GT(decoded.videoFrames, 0);
    EXPECT_GT(decoded.audioFrames, 0);
    std::cout << "decoded " << decoded.videoFrames << " pictures to " << decoded.videoEnd << " s, "
              << decoded.audioFrames << " sound frames to " << decoded.audioEnd << " s" << std::endl;
    // At most the last two seconds are lost, of the pictures and of the sound: what the
    // encoders, the mixer and the last unfinished fragment held when the process died.
    const double minimum = recordedMs / 1000.0 - 2.0;
    EXPECT_GE(decoded.videoEnd, minimum) << "recorded " << recordedMs << " ms";
    EXPECT_GE(decoded.audioEnd, minimum) << "recorded " << recordedMs << " ms";
    // As other programs read it: one picture a frame period, starting with the sound.
    const QString plain = RecordingFileChecks::plainDecode(mp4);
    EXPECT_EQ(plain, QString()) << plain.toStdString();
    const RecordingFileChecks::FrameGrid grid = RecordingFileChecks::frameGrid(mp4, RecordingFileChecks::kScreenRate);
    ASSERT_TRUE(grid.read);
    EXPECT_EQ(grid.offGrid, 0) << grid.firstOffGrid.toStdString();
    EXPECT_LE(std::abs(grid.videoStart - grid.audioStart), grid.framePeriod)
        << "picture from " << grid.videoStart << " s, sound from " << grid.audioStart << " s";

    // A start after that finds nothing more to repair or to tell.
    KsMasterCommander again(modulesFor(cloud, home.settings.get()));
    const IKsModuleFileManager::Interrupted second = again.getFileManager()->takeInterruptedRecordings();
    EXPECT_TRUE(second.recovered.isEmpty());
    EXPECT_TRUE(second.keptAside.isEmpty());
}
