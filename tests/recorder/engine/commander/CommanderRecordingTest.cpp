#include "AnimatedScreen.h"
#include "CommanderTestHome.h"
#include "FakeClound.h"
#include "IKsModuleFileManager.h"
#include "KsAudioClockSync.h"
#include "KsCameraEntry.h"
#include "KsEngineModules.h"
#include "KsMasterCommander.h"
#include "KsModuleFileManager.h"
#include "PulseTestTools.h"
#include "RecordingProbe.h"
#include "RecordingSources.h"
#include "ScopedEnv.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>
#include <mutex>

namespace {

// One frame of the 25 fps recording, and one AAC frame at 44.1 kHz.
const double kFrameSeconds = 0.04;
const double kAacFrameSeconds = 1024.0 / 44100;
// How much later than its stamps the picture track comes out (two reordered frames).
const double kReorderShiftSeconds = 2 * kFrameSeconds;
// The longest a recording's picture may stay still where the screen kept changing.
const double kMaxPictureGapSeconds = 1.0;
// The sound may end after the stop by the last AAC frame's padding plus what the capture may
// run ahead of the clock before its surplus is dropped.
const double kAudioLateEndSeconds = kAacFrameSeconds + KsAudioClockSync::kAheadToleranceMs / 1000.0;

class CommanderRecording : public ::testing::Test
{
protected:
    CommanderRecording()
    {
        qputenv("QT_LOGGING_RULES", "*.debug=false");
        modules = KsEngineModules::standard();
        modules.cloud = [this]() -> IKsClound * { return &cloud; };
        KsTavoSettingsData *settings = home.settings.get();
        modules.settings = [settings] { return settings; };
    }

    int rowsIn(const QString &database, const QString &pathLike)
    {
        int rows = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "commander_check");
            db.setDatabaseName(database);
            if (db.open()) {
                QSqlQuery query(db);
                query.prepare("select count(*) from ZebData where path like ?");
                query.addBindValue(pathLike + "%");
                if (query.exec() && query.next())
                    rows = query.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase("commander_check");
        return rows;
    }

    static QString newRecordName() { return QDateTime::currentDateTime().toString("yyyyMMdd_hhmmsszzz"); }

    CommanderTestHome home;
    FakeClound cloud;
    KsEngineModules modules;
};

TEST_F(CommanderRecording, FullScreenWithMicrophoneAndSystemSound)
{
    AnimatedScreen screen;
    QTest::qWait(300);
    const QString name = newRecordName();
    const QString folder = home.recordings() + "/" + name;
    const QString mp4 = folder + "/" + name + ".mp4";
    qint64 recordedMs = 0;
    qint64 startToStopMs = 0;
    qint64 listedMs = -1;
    QStringList addedOnGuiThread;
    QStringList addedElsewhere; // snapshots are reported on the pool's photo thread
    std::mutex addedLock;
    // The file manager outlives the test: the connection ends with this object.
    QObject listener;
    {
        KsMasterCommander commander(modules);
        const QStringList ids = microphoneAndSystemSound(commander);
        ASSERT_EQ(ids.size(), 2) << qPrintable(ids.join(','));
        // Direct, so the slot runs on the thread that emits.
        auto *files = qobject_cast<KsModuleFileManager *>(commander.getFileManager()->getObject());
        ASSERT_TRUE(files);
        QObject::connect(
            files, &KsModuleFileManager::sgnlFileAdded, &listener,
            [&](const QString &, const QString &path, int) {
                std::lock_guard<std::mutex> guard(addedLock);
                (QThread::currentThread() == qApp->thread() ? addedOnGuiThread : addedElsewhere) << path;
            },
            Qt::DirectConnection);

        QElapsedTimer startToStop;
        startToStop.start();
        EXPECT_TRUE(commander.startToRecord(ids, QRect(0, 0, 1920, 1080), 0, name, name));
        ASSERT_TRUE(commander.isRecording());
        EXPECT_EQ(cloud.calls().filter("reserved").join(','), "reserved1");
        QTest::qWait(2500);
        EXPECT_EQ(commander.clipImage(), 0);
        QTest::qWait(2500);
        QSignalSpy finished(&commander, &KsMasterCommander::sigRecordingFinished);
        commander.stopToRecord(false);
        recordedMs = commander.getRecordTime();
        startToStopMs = startToStop.elapsed();
        EXPECT_FALSE(commander.isRecording());
        // The drain and the file's finishing run on worker threads; the list hears of it on this one.
        ASSERT_TRUE(finished.count() == 1 || finished.wait(20000));
        EXPECT_EQ(cloud.calls().filter("reserved").join(','), "reserved1,reserved2");

        // The list holds the recording with its duration.
        bool listed = false;
        for (const KsFileData &entry : commander.getFileManager()->getFileDataList()) {
            if (entry.path == mp4) {
                listed = true;
                listedMs = entry.duration;
                EXPECT_NEAR(entry.duration, recordedMs, 200);
            }
        }
        EXPECT_TRUE(listed);
    }
    EXPECT_EQ(cloud.calls().filter("reserved").join(','), "reserved1,reserved2,reserved3");

    ASSERT_TRUE(QFile::exists(mp4));
    const QStringList jpegs = QDir(folder).entryList({ "*.jpg" }, QDir::Files);
    EXPECT_EQ(jpegs.size(), 1);
    EXPECT_TRUE(addedOnGuiThread.contains(mp4)) << qPrintable(addedOnGuiThread.join(','));
    EXPECT_FALSE(addedElsewhere.contains(mp4));
    EXPECT_EQ(rowsIn(home.recordings() + "/ZebData.db", mp4), 1);

    const RecordingProbe probe = RecordingProbe::read(mp4);
    ASSERT_TRUE(probe.opened);
    const RecordingStream *video = probe.find("h264");
    const RecordingStream *audio = probe.find("aac");
    ASSERT_TRUE(video);
    ASSERT_TRUE(audio);
    EXPECT_EQ(video->width, 1920);
    EXPECT_EQ(video->height, 1080);
    const double seconds = recordedMs / 1000.0;
    // The clock ran over the five seconds waited between the start and the stop, and no longer
    // than from before the start to after the stop (however slow the machine made those).
    EXPECT_GE(recordedMs, 4500);
    EXPECT_LE(recordedMs, startToStopMs);
    // The sound starts with the recording's clock and ends with it, to an AAC frame: its tail
    // is padded up to the stop's clock time. (Measured from the sound's own first stamp, as
    // this test once did, a sound that started late looked as if it had lost its tail.)
    EXPECT_NEAR(audio->startSeconds, 0.0, kAacFrameSeconds);
    EXPECT_GE(audio->startSeconds + audio->endSeconds, seconds - kAacFrameSeconds);
    EXPECT_LE(audio->startSeconds + audio->endSeconds, seconds + kAudioLateEndSeconds);
    // The picture is stamped when it was taken, at most a frame ahead of the clock, and the
    // last one lasts a frame: the picture ends two frames after the stop at most, not one
    // gap of a busy machine's capture after it (which made the listed length longer than the
    // recording). Open: the track comes out two frames later than its stamps (the encoder's
    // reordered pictures), so the end may lie that much later too.
    const double videoEnd = video->startSeconds + video->endSeconds;
    EXPECT_LE(videoEnd, seconds + 2 * kFrameSeconds + kReorderShiftSeconds + 0.001)
        << "video packets " << video->packets;
    EXPECT_LE(video->lastDurationSeconds, kFrameSeconds + 0.001);
    // The 440 Hz test microphone is in the mix, not silence up to the clock.
    EXPECT_GT(audio->rmsDb, -40.0) << "decoded samples " << audio->samples;
    // Frames the capture could not take in time show as gaps in the stamps, never as extras.
    // How many it takes is the machine's business, not the recorder's: a full-screen picture
    // that changes every frame costs the encoder most of a core, and beside a CPU load on the
    // same cores half of the frames or fewer are taken, each at its time. What a user needs
    // is the picture over the whole length: from the start, up to the stop, never frozen long.
    EXPECT_LE(video->packets, int(seconds * 25) + 1);
    EXPECT_LE(video->startSeconds, kMaxPictureGapSeconds);
    EXPECT_LE(video->maxGapSeconds, kMaxPictureGapSeconds);
    EXPECT_GE(videoEnd, seconds - kMaxPictureGapSeconds);
    std::cout << "recorded " << seconds << " s, listed " << listedMs << " ms, video " << video->packets
              << " frames from " << video->startSeconds << " s ending at " << videoEnd << " s, longest gap "
              << video->maxGapSeconds << " s at " << video->maxGapAtSeconds << " s, audio from " << audio->startSeconds
              << " s ending at " << audio->endSeconds << " s, level " << audio->rmsDb << " dBFS" << std::endl;
}

// A microphone unplugged while it records (its server module unloaded) and plugged in again:
// each change is told at once, the recording goes on from the system's default microphone
// meanwhile, and the file holds the microphone's tone up to the loss, the default's after it
// and the microphone's again from its return to the stop. (The silent case, no default left,
// is the capture library's: the test server's default cannot be taken away here.) Both
// sources post two seconds of sound at once, so this also holds the capture to a block
// endpoint's time: stamped seconds in the past, their sound was dropped and the tail silent.
TEST_F(CommanderRecording, LostMicrophoneIsToldAndTheRecordingGoesOnFromTheDefault)
{
    const double kMicrophoneHz = 660;
    const double kDefaultHz = 440; // the test server's default source
    const QString id = uniqueEndpointName("tavo_lost_mic");
    ScopedPulseModule microphone("module-sine-source", { "source_name=" + id, "frequency=660" });
    ASSERT_TRUE(microphone.loaded());
    const QString name = newRecordName();
    const QString mp4 = home.recordings() + "/" + name + "/" + name + ".mp4";
    // Times on the recording clock, in seconds.
    double unloadedAt = 0, lostToldAt = 0, reloadedAt = 0, backToldAt = 0, stoppedAt = 0;
    {
        KsMasterCommander commander(modules);
        const auto clock = [&commander] { return commander.getRecordTime() / 1000.0; };
        const QMap<QString, QString> microphones = commander.getAudioDeviceList().value(0);
        ASSERT_TRUE(microphones.contains(id));
        const QString standIn = microphones.value(commander.getDefaultMicrophone());
        ASSERT_FALSE(standIn.isEmpty());
        QSignalSpy changes(&commander, &KsMasterCommander::sigRecordingSoundDeviceChanged);
        commander.startToRecord({ id }, QRect(0, 0, 1920, 1080), 0, name, name);
        ASSERT_TRUE(commander.isRecording());
        QTest::qWait(1500);
        EXPECT_EQ(changes.count(), 0);

        unloadedAt = clock();
        microphone.unload();
        ASSERT_TRUE(changes.wait(5000));
        lostToldAt = clock();
        EXPECT_EQ(changes.at(0).at(0).toString(), microphones.value(id));
        EXPECT_EQ(changes.at(0).at(1).toString(), standIn) << "the default microphone is heard instead";
        EXPECT_FALSE(changes.at(0).at(2).toBool());
        EXPECT_TRUE(commander.isRecording());
        QTest::qWait(1500);

        reloadedAt = clock();
        ASSERT_TRUE(microphone.reload());
        ASSERT_TRUE(QTest::qWaitFor([&] { return changes.count() == 2; }, 5000));
        backToldAt = clock();
        EXPECT_EQ(changes.at(1).at(0).toString(), microphones.value(id));
        EXPECT_TRUE(changes.at(1).at(2).toBool()) << "back on the chosen microphone";
        EXPECT_TRUE(commander.isRecording());
        QTest::qWait(1500);
        commander.stopToRecord(false);
        stoppedAt = commander.getRecordTime() / 1000.0;
    }
    const RecordingProbe probe = RecordingProbe::read(mp4);
    ASSERT_TRUE(probe.opened);
    const RecordingStream *audio = probe.find("aac");
    ASSERT_TRUE(audio);
    EXPECT_GE(audio->startSeconds + audio->endSeconds, stoppedAt - kAacFrameSeconds);
    EXPECT_LE(audio->startSeconds + audio->endSeconds, stoppedAt + kAudioLateEndSeconds);

    // Each stretch, with a margin at its ends for the switch itself, holds one tone and not
    // the other (a tone reads about -12 dBFS, its absence below -60).
    struct Stretch
    {
        const char *what;
        double from, to, hz, otherHz;
    };
    const double margin = 0.25;
    const Stretch stretches[]
        = { { "the microphone before its loss", margin, unloadedAt - margin, kMicrophoneHz, kDefaultHz },
              { "the default after the loss", lostToldAt + margin, reloadedAt - margin, kDefaultHz, kMicrophoneHz },
              { "the microphone after its return, to the stop", backToldAt + margin, stoppedAt - 0.1, kMicrophoneHz,
                  kDefaultHz } };
    for (const Stretch &s : stretches) {
        SCOPED_TRACE(testing::Message() << s.what << ", " << s.from << " s to " << s.to << " s");
        ASSERT_GE(s.to - s.from, 0.4) << "the stretch is long enough to measure";
        // In pieces, so a hole anywhere in the stretch shows.
        for (double t = s.from; t + 0.1 <= s.to + 1e-9; t += 0.1) {
            EXPECT_GT(audio->toneDb(s.hz, t, t + 0.1), -30.0) << "at " << t << " s";
            EXPECT_LT(audio->toneDb(s.otherHz, t, t + 0.1), -45.0) << "at " << t << " s";
        }
    }
    std::cout << "lost at " << unloadedAt << " s (told at " << lostToldAt << " s), back at " << reloadedAt
              << " s (told at " << backToldAt << " s), stopped at " << stoppedAt << " s" << std::endl;
}

TEST_F(CommanderRecording, DiscardedRecordingLeavesNoFolderAndNoRow)
{
    AnimatedScreen screen;
    QTest::qWait(300);
    const QString name = newRecordName();
    const QString folder = home.recordings() + "/" + name;
    {
        KsMasterCommander commander(modules);
        QSignalSpy stopped(&commander, &KsMasterCommander::sigLocalFileStopped);
        commander.startToRecord(microphoneAndSystemSound(commander), QRect(0, 0, 1920, 1080), 0, name, name);
        ASSERT_TRUE(commander.isRecording());
        QTest::qWait(1500);
        commander.clipImage();
        QTest::qWait(1000);
        commander.stopToRecord(true);
        // Gone before the stop returns: no event loop has to run for it.
        EXPECT_FALSE(QDir(folder).exists());
        EXPECT_EQ(stopped.count(), 1);
        for (const KsFileData &entry : commander.getFileManager()->getFileDataList())
            EXPECT_FALSE(entry.path.startsWith(folder)) << qPrintable(entry.path);
    }
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_EQ(rowsIn(home.recordings() + "/ZebData.db", folder), 0);
}

// The camera preview keeps running into the tear-down, which must stop it first.
TEST_F(CommanderRecording, CameraOnlyRecordsAtTheCamerasSize)
{
    ScopedEnv virtualCamera("TAVO_VIRTUAL_CAMERA", "1");
    const QString name = newRecordName();
    const QString mp4 = home.recordings() + "/" + name + "/" + name + ".mp4";
    QSize cameraSize;
    {
        KsMasterCommander commander(modules);
        const QVector<KsCameraEntry> cameras = commander.getCameraFullNameList();
        ASSERT_FALSE(cameras.isEmpty());
        EXPECT_TRUE(commander.selectCamera(cameras.first()));
        QSignalSpy frames(&commander, &KsMasterCommander::sigVideoFrame);
        ASSERT_TRUE(commander.startPreviewCamera());
        cameraSize = commander.getCameraSize();
        ASSERT_TRUE(cameraSize.isValid());
        EXPECT_TRUE(frames.wait(5000));
        commander.startToRecord({ commander.getDefaultMicrophone() }, QRect(0, 0, 1920, 1080), 2, name, name);
        ASSERT_TRUE(commander.isRecording());
        QTest::qWait(3000);
        commander.stopToRecord(false);
    }
    const RecordingProbe probe = RecordingProbe::read(mp4);
    ASSERT_TRUE(probe.opened);
    const RecordingStream *video = probe.find("h264");
    ASSERT_TRUE(video);
    EXPECT_EQ(QSize(video->width, video->height), cameraSize);
    EXPECT_GT(video->packets, 0);
}

// The preview audio drives the level meters from construction on, across threads.
TEST_F(CommanderRecording, LevelMetersRunWhileIdle)
{
    QElapsedTimer running;
    running.start();
    KsMasterCommander commander(modules);
    QSignalSpy levels(&commander, &KsMasterCommander::sigVolumeChanged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return levels.count() >= 2; }, 10000));
    QTest::qWait(1000); // more reports to hold against the throttle
    // Throttled to one report per 200 ms, whatever the number of devices.
    const qint64 ms = running.elapsed();
    EXPECT_LE(levels.count(), ms / 200 + 1) << ms << " ms";
    for (const QList<QVariant> &report : levels) {
        EXPECT_FALSE(report.at(0).toString().isEmpty());
        // Silence (-inf dB) shows as 0, never as an undefined number.
        EXPECT_GE(report.at(1).toInt(), -100);
        EXPECT_LE(report.at(1).toInt(), 200);
    }
}

} // namespace
