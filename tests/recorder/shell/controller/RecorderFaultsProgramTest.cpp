// The recorder program where things go wrong around a recording, on the test display and
// sound server: damaged settings, a recordings folder near its end, a damaged recordings list
// and the system ending the program. Every recording must end in a file that plays.
#include "KsMp4Finisher.h"
#include "KsZebMainWidget.h"
#include "ProgramTestTools.h"
#include "RecordingFileChecks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <iostream>
#include <unistd.h>

#include "ControllerFakes.h"

namespace {

// Keeps the screen changing, as a recording expects.
class MovingPicture : public QWidget
{
public:
    MovingPicture()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(0, 0, 1920, 600);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            ++m_frame;
            update();
        });
        m_timer.start(40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromHsv((m_frame * 7) % 360, 200, 200));
        // Noise keeps the encoder busy, so the file grows at about its bit rate.
        for (int i = 0; i < 400; ++i)
            p.fillRect(QRandomGenerator::global()->bounded(1900), QRandomGenerator::global()->bounded(580), 20, 20,
                QColor::fromRgb(QRandomGenerator::global()->generate()));
    }

private:
    QTimer m_timer;
    int m_frame = 0;
};

QStringList findFiles(const QString &root, const QString &pattern)
{
    QStringList found;
    QDirIterator it(root, { pattern }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// The container's duration in seconds; negative when the file does not open.
// The seconds a kill now would leave to repair: the program's own finisher, run on a copy of
// the recording as it lies on the disk (only its whole fragments count).
double repairableSeconds(const QString &mp4)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.mp4"));
    if (!dir.isValid() || !QFile::copy(mp4, copy))
        return 0;
    KsFileModule::KsMp4Finisher finisher;
    const bool finished
        = finisher.finish(QFile::encodeName(copy).toStdString()) == KsFileModule::KsMp4Finisher::Finished;
    return finished ? finisher.seconds() : 0;
}

double probeSeconds(const QString &file)
{
    QProcess probe;
    probe.start("ffprobe", { "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file });
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const double seconds = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

QStringList listedPaths(const QString &database)
{
    QStringList paths;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "faults_program_test");
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec("select path from ZebData order by id"))
                while (query.next())
                    paths << query.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("faults_program_test");
    return paths;
}

// Root can mount a small file system; TAVO_TEST_NO_MOUNT=1 tries the free-space seam instead.
bool useRealFileSystem()
{
    return geteuid() == 0 && qEnvironmentVariableIntValue("TAVO_TEST_NO_MOUNT") == 0;
}

} // namespace

class RecorderFaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && app.isValid());
        const QDir bin(QStringLiteral(TAVO_BIN_DIR));
        ASSERT_TRUE(QFile::copy(bin.filePath("TavoZeb"), app.filePath("TavoZeb")));
        for (const QString &lib : bin.entryList({ "lib*.so" }, QDir::Files))
            ASSERT_TRUE(QFile::link(bin.filePath(lib), app.filePath(lib)));
        QFile updater(app.filePath("TavoSoftwareUpdate"));
        ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
        updater.write("#!/bin/sh\nexit 0\n");
        updater.close();
        updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        programData = home.filePath("programdata");
        settingsFile = programData + "/Pendra/TavoZeb/cfg/settings.ini";
        recordings = home.filePath("Documents/Corvisa/TavoZeb");
        QDir().mkpath(QFileInfo(settingsFile).absolutePath());
        QDir().mkpath(recordings);
        writeSettings({});

        env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("TAVO_PROGRAMDATA", programData);
        env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        env.insert("XDG_CACHE_HOME", home.filePath(".cache"));
        env.remove("QT_QPA_PLATFORM");
        QDir().mkpath(QStringLiteral(TAVO_CONTROLLER_ARTEFACTS));

        // Where the buttons lie in the program's main window: the same window built here.
        qApp->setProperty("scalefactor", 1.0);
        qApp->setProperty("ID_RECT_GUIDE_VISIBLE", false);
        twin.reset(new KsZebMainWidget(&view, 1.0));
        twin->setAttribute(Qt::WA_DontShowOnScreen);
        twin->show();
        mainPos = QPoint((1920 - twin->width()) / 2, 1080 * 720 / 1080);
    }

    void TearDown() override
    {
        if (recorder.state() != QProcess::NotRunning) {
            recorder.kill();
            recorder.waitForFinished(5000);
        }
        QFile file(QStringLiteral(TAVO_CONTROLLER_ARTEFACTS "/") + artefactName + ".log");
        if (file.open(QIODevice::WriteOnly))
            file.write(log().toUtf8());
        if (!mountPoint.isEmpty())
            runTool("umount", { "-l", mountPoint });
    }

    // Group "Setting" of settings.ini: no guide over the buttons, plus the given lines.
    void writeSettings(const QByteArray &lines)
    {
        QFile file(settingsFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Setting]\nRectGuideVisible=false\n" + lines);
    }

    QString log()
    {
        m_log += QString::fromUtf8(recorder.readAll());
        return m_log;
    }
    bool logHas(const QString &text) { return log().contains(text); }

    QPoint centreOf(const char *name) const
    {
        auto *button = twin->findChild<QPushButton *>(QLatin1String(name));
        return button ? mainPos + button->mapTo(twin.get(), button->rect().center()) : QPoint(-1, -1);
    }

    bool click(const QPoint &at)
    {
        return runTool("xdotool", { "mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1" });
    }

    void startProgram()
    {
        recorder.setProcessEnvironment(env);
        recorder.setProcessChannelMode(QProcess::MergedChannels);
        recorder.start(app.filePath("TavoZeb"), QStringList());
        ASSERT_TRUE(recorder.waitForStarted(10000));
        ASSERT_TRUE(waitUntil([&] { return logHas("KsZebMainUIController::KsZebMainUIController"); }, 20000))
            << log().toStdString();
        // The main window is placed and shown after the controller is built.
        QTest::qWait(1500);
    }

    // The full-screen source; on a busy machine the main window may take a while to appear,
    // so a click that found nothing is made again.
    void chooseFullScreen()
    {
        for (int attempt = 0; attempt < 3 && !logHas("onShowFullScreenWidget"); ++attempt) {
            ASSERT_TRUE(click(centreOf("full_screen")));
            waitUntil([&] { return logHas("onShowFullScreenWidget"); }, 4000);
        }
        ASSERT_TRUE(logHas("onShowFullScreenWidget")) << log().toStdString();
    }

    // Full screen, record, until the recording runs.
    void startRecording()
    {
        ASSERT_NO_FATAL_FAILURE(chooseFullScreen());
        ASSERT_TRUE(click(centreOf("record_btn")));
        ASSERT_TRUE(waitUntil([&] { return logHas("KsZebMainUIController::onCountDownFinished"); }, 15000))
            << log().toStdString();
    }

    // The stop hot key; the one recording's file once it is listed.
    QString stopWithHotKey()
    {
        EXPECT_TRUE(runTool("xdotool", { "key", "ctrl+F9" }));
        EXPECT_TRUE(waitUntil([&] { return logHas("\"id_record\""); }, 20000)) << log().toStdString();
        const QStringList files = findFiles(recordings, "*.mp4");
        EXPECT_EQ(files.size(), 1) << files.join(' ').toStdString();
        return files.value(0);
    }

    // The point a log line names as "<marker> QPoint(x,y)"; (-1,-1) when it is not logged.
    QPoint loggedPoint(const QString &marker)
    {
        const QRegularExpression pattern(QRegularExpression::escape(marker) + ".*?QPoint\\((\\d+),(\\d+)\\)");
        const QRegularExpressionMatch match = pattern.match(log());
        return match.hasMatch() ? QPoint(match.captured(1).toInt(), match.captured(2).toInt()) : QPoint(-1, -1);
    }

    // The notice the program shows on top is really drawn on the test display (with its
    // compositor): the panel's dark grey is on the screen where the notice stands.
    void expectNoticeDrawn(const QString &artefact)
    {
        ASSERT_TRUE(waitUntil([&] { return logHas("showStopTip at"); }, 20000)) << log().toStdString();
        const QRegularExpression pattern("showStopTip at QRect\\((\\d+),(\\d+) (\\d+)x(\\d+)\\)");
        const QRegularExpressionMatch m = pattern.match(log());
        ASSERT_TRUE(m.hasMatch()) << log().toStdString();
        const QRect notice(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        // Inside the shadow margin, below the panel's rounded top edge.
        const QPoint panel(notice.center().x(), notice.top() + 22);
        bool drawn = false;
        QImage shot;
        waitUntil(
            [&] {
                shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
                drawn = shot.pixelColor(panel) == QColor("#292929");
                return drawn;
            },
            10000);
        shot.save(QStringLiteral(TAVO_CONTROLLER_ARTEFACTS "/") + artefact);
        EXPECT_TRUE(drawn) << "the notice at " << notice.x() << "," << notice.y()
                           << " is not on the screen: " << shot.pixelColor(panel).name().toStdString();
    }

    void expectPlaysAndListed(const QString &mp4, double minSeconds, double maxSeconds)
    {
        ASSERT_FALSE(mp4.isEmpty()) << log().toStdString();
        const double seconds = probeSeconds(mp4);
        EXPECT_GE(seconds, minSeconds) << mp4.toStdString();
        EXPECT_LE(seconds, maxSeconds) << mp4.toStdString();
        EXPECT_EQ(RecordingFileChecks::plainDecode(mp4), QString()) << "plays to its end";
        expectOnTheFrameGrid(mp4);
        EXPECT_TRUE(listedPaths(recordings + "/ZebData.db").contains(mp4)) << log().toStdString();
    }

    // One picture a frame period, each stamped a whole number of them; the picture starts with
    // the sound.
    static void expectOnTheFrameGrid(const QString &mp4)
    {
        const RecordingFileChecks::FrameGrid grid
            = RecordingFileChecks::frameGrid(mp4, RecordingFileChecks::kScreenRate);
        ASSERT_TRUE(grid.read) << mp4.toStdString();
        EXPECT_GT(grid.packets, 0);
        EXPECT_EQ(grid.offGrid, 0) << grid.firstOffGrid.toStdString();
        EXPECT_LE(std::abs(grid.videoStart - grid.audioStart), grid.framePeriod)
            << "picture from " << grid.videoStart << " s, sound from " << grid.audioStart << " s";
    }

    QTemporaryDir home;
    QTemporaryDir app;
    QString programData;
    QString settingsFile;
    QString recordings;
    QString mountPoint;
    QString artefactName = "faults";
    QProcessEnvironment env;
    QProcess recorder;
    QString m_log;
    FakeMainWidgetCommander view;
    std::unique_ptr<KsZebMainWidget> twin;
    QPoint mainPos;
};

TEST_F(RecorderFaultsTest, DamagedSettingsStillGiveAPlayableRecordingOfTheExpectedLength)
{
    MovingPicture picture;
    picture.show();
    const struct
    {
        const char *name;
        QByteArray lines;
    } cases[] = {
        { "negative limit", "recordTimeLength=-5\n" },
        { "garbage",
            "recordTimeLength=soon\nopActionType=9\nqualityType=-4\ncloseType=x\niMouseRadius=1000\n"
            "bIsRecordMouseEffect=perhaps\nrecordSegmentLength=-1\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        artefactName = QString("faults_settings_") + c.name;
        writeSettings(c.lines);
        QDir(recordings).removeRecursively();
        m_log.clear();
        startProgram();
        startRecording();
        QElapsedTimer recorded;
        recorded.start();
        QTest::qWait(4000);
        const QString mp4 = stopWithHotKey();
        const double wallSeconds = recorded.elapsed() / 1000.0;
        // About the time between the start and the stop: the stop's own delay is the margin.
        expectPlaysAndListed(mp4, 3.0, wallSeconds + 1.0);
        recorder.terminate();
        EXPECT_TRUE(recorder.waitForFinished(20000));
        TearDown();
    }
}

TEST_F(RecorderFaultsTest, RecordingNearTheEndOfTheDiskEndsByItselfAndPlays)
{
    // Room for a little more than the reserve: the recording must end within a few MB.
    const qint64 headroom = 1536 * 1024;
    const qint64 reserve = 64LL * 1024 * 1024;
    // A real small file system where one can be mounted, else the program's free-space seam.
    const bool mounted
        = useRealFileSystem() && runTool("mount", { "-t", "tmpfs", "-o", "size=128m", "tavo-recordings", recordings });
    if (mounted) {
        mountPoint = recordings;
        const qint64 filler = QStorageInfo(recordings).bytesAvailable() - reserve - headroom;
        ASSERT_GT(filler, 0);
        ASSERT_TRUE(runTool("fallocate", { "-l", QString::number(filler), recordings + "/filler" }));
    } else {
        env.insert("TAVO_FREE_SPACE_BYTES", QString::number(reserve + headroom));
    }
    std::cout << "[ figures ] recordings on " << (mounted ? "a 128 MB tmpfs" : "the free-space seam") << std::endl;

    MovingPicture picture;
    picture.show();
    artefactName = "faults_disk";
    startProgram();
    startRecording();
    QElapsedTimer recorded;
    recorded.start();
    // Nobody presses stop.
    ASSERT_TRUE(waitUntil([&] { return logHas("KsZebMainUIController::onDiskSpaceLow"); }, 90000))
        << log().toStdString();
    std::cout << "[ figures ] recorded until the reserve: " << recorded.elapsed() << " ms" << std::endl;
    // Why it stopped comes first, on top and drawn; the player waits for it.
    ASSERT_NO_FATAL_FAILURE(expectNoticeDrawn("faults_disk_low_tip.png"));
    QTest::qWait(1500);
    EXPECT_FALSE(logHas("KsAVPlayWidget::playFile")) << "the player would cover the tip";
    const QPoint ok = loggedPoint("OK at");
    ASSERT_TRUE(click(ok)) << ok.x() << "," << ok.y();
    ASSERT_TRUE(waitUntil([&] { return logHas("\"id_record\""); }, 20000)) << log().toStdString();
    EXPECT_TRUE(logHas("KsZebVideoCtrlWidget::onStopBtnClicked")) << "the stop hot key's road";
    EXPECT_FALSE(logHas("KsLocalFileMgr::onFailed")) << log().toStdString();
    if (mounted)
        EXPECT_GT(QStorageInfo(recordings).bytesAvailable(), reserve / 2) << "the disk never filled up";
    const QStringList files = findFiles(recordings, "*.mp4");
    ASSERT_EQ(files.size(), 1);
    expectPlaysAndListed(files[0], 0.5, recorded.elapsed() / 1000.0 + 1.0);
    ASSERT_TRUE(waitUntil([&] { return logHas("KsAVPlayWidget::playFile"); }, 10000)) << "the player opens on it";
}

TEST_F(RecorderFaultsTest, DamagedListAtStartIsKeptAsideAndTheRecordingsListedAgain)
{
    QByteArray garbage(16384, '\0');
    for (char &c : garbage)
        c = char(QRandomGenerator::global()->bounded(256));
    QFile database(recordings + "/ZebData.db");
    ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    database.write(garbage);
    database.close();
    const QString folder = recordings + "/20250101_101010123";
    QDir().mkpath(folder);
    const QString clip = folder + "/20250101_101010123.mp4";
    ASSERT_TRUE(runTool("ffmpeg",
        { "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=15:duration=3", "-f", "lavfi", "-i",
            "sine=duration=3", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest", "-y", clip },
        60000));
    const QString snapshot = folder + "/20250101_101011000.jpg";
    ASSERT_TRUE(runTool(
        "ffmpeg", { "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240", "-frames:v", "1", "-y", snapshot }));

    artefactName = "faults_list";
    startProgram();
    QFile aside(recordings + "/ZebData.db.corrupt");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << log().toStdString();
    EXPECT_EQ(aside.readAll(), garbage);
    EXPECT_EQ(listedPaths(recordings + "/ZebData.db"), (QStringList { snapshot, clip }));
    EXPECT_EQ(recorder.state(), QProcess::Running);
}

TEST_F(RecorderFaultsTest, SigtermKeepsTheRunningRecordingAndEndsTheProgramWithZero)
{
    MovingPicture picture;
    picture.show();
    artefactName = "faults_sigterm";
    startProgram();
    startRecording();
    QElapsedTimer recorded;
    recorded.start();
    QTest::qWait(3000);
    recorder.terminate();
    ASSERT_TRUE(recorder.waitForFinished(20000)) << "SIGTERM must end the program\n" << log().toStdString();
    // The recording ends somewhere before the program does, however slow the machine made that.
    const double wallSeconds = recorded.elapsed() / 1000.0;
    EXPECT_EQ(recorder.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(recorder.exitCode(), 0);
    EXPECT_TRUE(logHas("KsZebMainUIController::onTerminationRequested")) << log().toStdString();
    const QStringList files = findFiles(recordings, "*.mp4");
    ASSERT_EQ(files.size(), 1) << log().toStdString();
    expectPlaysAndListed(files[0], 2.0, wallSeconds + 1.0);

    // Once sound has played (the player after a recording), SIGTERM still ends the program.
    ASSERT_TRUE(QDir(recordings).removeRecursively());
    QDir().mkpath(recordings);
    m_log.clear();
    startProgram();
    startRecording();
    QTest::qWait(2000);
    stopWithHotKey();
    ASSERT_TRUE(waitUntil([&] { return logHas("KsAVPlayWidget::onAVStarted"); }, 15000)) << log().toStdString();
    QTest::qWait(1000);
    recorder.terminate();
    ASSERT_TRUE(recorder.waitForFinished(20000)) << "SIGTERM while the player plays\n" << log().toStdString();
    EXPECT_EQ(recorder.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(recorder.exitCode(), 0);
}

TEST_F(RecorderFaultsTest, DiskFullDespiteTheReserveEndsTheRecordingWithATipAndKeepsWhatWasWritten)
{
    if (!useRealFileSystem())
        GTEST_SKIP() << "a file system that really fills up needs root to mount";
    // The seam claims room enough, so only the real file system can stop the writes.
    env.insert("TAVO_FREE_SPACE_BYTES", QString::number(1LL << 40));
    ASSERT_TRUE(runTool("mount", { "-t", "tmpfs", "-o", "size=3m", "tavo-recordings", recordings }));
    mountPoint = recordings;

    MovingPicture picture;
    picture.show();
    artefactName = "faults_disk_full";
    startProgram();
    startRecording();
    QElapsedTimer recorded;
    recorded.start();
    ASSERT_TRUE(waitUntil([&] { return logHas("KsZebMainUIController::onRecordingWriteFailed"); }, 90000))
        << log().toStdString();
    EXPECT_TRUE(logHas("errno 28")) << "ENOSPC: the tip says the disk is full";
    EXPECT_TRUE(logHas("KsZebVideoCtrlWidget::onStopBtnClicked")) << "ended as the stop hot key ends it";
    // The reason comes first, on top; the player waits for it and then opens on what reached
    // the disk: the whole fragments written before the disk filled.
    ASSERT_TRUE(waitUntil([&] { return logHas("OK at"); }, 20000)) << log().toStdString();
    QTest::qWait(1500);
    EXPECT_FALSE(logHas("KsAVPlayWidget::playFile")) << "the player would cover the tip";
    const QPoint ok = loggedPoint("OK at");
    ASSERT_TRUE(click(ok)) << ok.x() << "," << ok.y();
    ASSERT_TRUE(waitUntil([&] { return logHas("\"id_record\""); }, 20000)) << log().toStdString();
    const QStringList files = findFiles(recordings, "*.mp4");
    ASSERT_EQ(files.size(), 1);
    expectPlaysAndListed(files[0], 0.5, recorded.elapsed() / 1000.0 + 1.0);
    EXPECT_EQ(recorder.state(), QProcess::Running);
}

TEST_F(RecorderFaultsTest, DamagedHotKeysLeaveTheControlBarToStopTheRecording)
{
    MovingPicture picture;
    picture.show();
    const struct
    {
        const char *name;
        QByteArray lines;
    } cases[] = {
        // As found: no hot key registers, no time limit, a panel mode no dialog offers.
        { "panel mode 77",
            "opActionType=77\neShortCutType_Start_Pause=Foo+Bar\neShortCutType_Stop=Nope\n"
            "eShortCutType_Show_Op_Win=\nrecordTimeLength=-5\n" },
        // A panel that hides itself, and only the stop key broken.
        { "hiding panel", "opActionType=2\neShortCutType_Stop=\nrecordTimeLength=-5\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        artefactName = QString("faults_hotkeys_") + QString(c.name).replace(' ', '_');
        writeSettings(c.lines);
        QDir(recordings).removeRecursively();
        QDir().mkpath(recordings);
        m_log.clear();
        startProgram();
        startRecording();
        ASSERT_TRUE(waitUntil([&] { return logHas("hot keys out of reach"); }, 5000)) << log().toStdString();
        // Past the panel's idle time: it would have hidden by now.
        QTest::qWait(7000);
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral(TAVO_CONTROLLER_ARTEFACTS "/") + artefactName + ".png");
        EXPECT_FALSE(logHas("\"id_record\"")) << "nothing ended the recording yet";
        const QPoint stop = loggedPoint("stop button at");
        ASSERT_GE(stop.x(), 0) << log().toStdString();
        ASSERT_TRUE(click(stop));
        ASSERT_TRUE(waitUntil([&] { return logHas("\"id_record\""); }, 20000))
            << "the bar's stop button ends the recording\n"
            << log().toStdString();
        const QStringList files = findFiles(recordings, "*.mp4");
        ASSERT_EQ(files.size(), 1);
        expectPlaysAndListed(files[0], 5.0, 60.0);
        recorder.terminate();
        EXPECT_TRUE(recorder.waitForFinished(20000));
        TearDown();
    }
}

TEST_F(RecorderFaultsTest, TooLittleFreeSpaceIsToldBeforeTheCountDown)
{
    env.insert("TAVO_FREE_SPACE_BYTES", QString::number(10LL * 1024 * 1024));
    artefactName = "faults_no_room";
    startProgram();
    ASSERT_NO_FATAL_FAILURE(chooseFullScreen());
    ASSERT_TRUE(click(centreOf("record_btn")));
    ASSERT_NO_FATAL_FAILURE(expectNoticeDrawn("faults_no_room_tip.png"));
    EXPECT_TRUE(logHas("checkRoomToRecord free 10485760")) << log().toStdString();
    QTest::qWait(4000);
    EXPECT_FALSE(logHas("onCountDownFinished")) << "no recording that would end at once";
    EXPECT_TRUE(findFiles(recordings, "*.mp4").isEmpty());
    EXPECT_EQ(recorder.state(), QProcess::Running);
    // Seconds after the start, with the cloud's network stack loaded: no timer was refused.
    EXPECT_FALSE(logHas("Timers cannot have negative intervals")) << log().toStdString();
}

namespace {

// Another program writing to the recordings list: it holds the list's write lock, so each row
// the recorder adds waits out its busy time and fails; reading goes on.
class ListWriteLock
{
public:
    explicit ListWriteLock(const QString &database)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kConnection);
        db.setDatabaseName(database);
        m_held = db.open() && QSqlQuery(db).exec("begin immediate");
    }
    ~ListWriteLock() { release(); }
    ListWriteLock(const ListWriteLock &) = delete;
    ListWriteLock &operator=(const ListWriteLock &) = delete;

    bool held() const { return m_held; }
    void release()
    {
        if (!QSqlDatabase::contains(kConnection))
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(kConnection, false);
            if (m_held)
                QSqlQuery(db).exec("rollback");
            db.close();
        }
        QSqlDatabase::removeDatabase(kConnection);
        m_held = false;
    }

private:
    static constexpr const char *kConnection = "faults_list_lock";
    bool m_held = false;
};

// The length the list gives the file, in ms; -1 when no row lists it.
qint64 listedMs(const QString &database, const QString &file)
{
    qint64 ms = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "faults_listed_ms");
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare("select duration from ZebData where path=?");
            query.addBindValue(file);
            if (query.exec() && query.next())
                ms = query.value(0).toLongLong();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("faults_listed_ms");
    return ms;
}

} // namespace

class RecorderUnlistedTest : public RecorderFaultsTest
{
protected:
    QString database() const { return recordings + "/ZebData.db"; }

    // The run's log is kept before the next run of the program starts its own.
    void restartProgram(const QString &nextArtefact)
    {
        if (recorder.state() != QProcess::NotRunning) {
            recorder.terminate();
            EXPECT_TRUE(recorder.waitForFinished(20000)) << log().toStdString();
        }
        TearDown();
        artefactName = nextArtefact;
        m_log.clear();
        startProgram();
    }

    // The one line of the start's tip about earlier recordings, in the words the user reads.
    QString startTip()
    {
        EXPECT_TRUE(waitUntil([&] { return logHas("KsZebMainUIController::tellInterruptedRecordings tip:"); }, 30000))
            << log().toStdString();
        return log().mid(log().indexOf("tellInterruptedRecordings tip:")).section('\n', 0, 0);
    }

    void screenshot(const QString &name)
    {
        QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(TAVO_CONTROLLER_ARTEFACTS "/") + name);
    }

    // A start with the list writable again lists the file, with the length the file has, and
    // its media list shows it.
    void expectListedWithItsLength(const QString &mp4)
    {
        ASSERT_TRUE(waitUntil([&] { return logHas("KsZebMainUIController::tellInterruptedRecordings"); }, 20000))
            << log().toStdString();
        const double seconds = probeSeconds(mp4);
        ASSERT_GT(seconds, 1.0) << mp4.toStdString();
        const qint64 listed = listedMs(database(), mp4);
        EXPECT_NEAR(double(listed), seconds * 1000, 200) << "listed with its length";
        EXPECT_FALSE(QFile::exists(mp4 + ".recording")) << "the marker goes once the file is listed";
        EXPECT_TRUE(logHas("KsFileListWidget::readData 1 0")) << log().toStdString();
        EXPECT_EQ(RecordingFileChecks::plainDecode(mp4), QString()) << "plays to its end";
        expectOnTheFrameGrid(mp4);
        ASSERT_TRUE(click(centreOf("main_file_btn")));
        ASSERT_TRUE(waitUntil([&] { return logHas("KsFileListWidget::showEvent"); }, 10000)) << log().toStdString();
        QTest::qWait(800);
        screenshot(artefactName + "_media_list.png");
    }
};

TEST_F(RecorderUnlistedTest, ListLockedAtTheStopIsToldAndTheRecordingIsListedWithItsLengthAtTheNextStart)
{
    MovingPicture picture;
    picture.show();
    artefactName = "faults_unlisted_stop";
    startProgram();
    startRecording();
    QTest::qWait(3000);
    ListWriteLock lock(database());
    ASSERT_TRUE(lock.held());
    ASSERT_TRUE(runTool("xdotool", { "key", "ctrl+F9" }));

    // The user is told before the player opens, in words.
    ASSERT_NO_FATAL_FAILURE(expectNoticeDrawn("faults_unlisted_stop_tip.png"));
    EXPECT_TRUE(logHas("KsZebMainUIController::onFileNotListed")) << log().toStdString();
    EXPECT_TRUE(logHas(QString::fromUtf8("录制已保存，但视频列表暂时无法写入，下次启动时会加入列表")))
        << log().toStdString();
    EXPECT_FALSE(logHas(QString::fromUtf8("截图在："))) << "no snapshot was taken";
    EXPECT_FALSE(logHas("ID_RECORDING_NOT_LISTED")) << "a text, not its key";
    EXPECT_FALSE(logHas("KsFileListWidget::onFileAdded")) << "no row: not listed as one";
    const QStringList files = findFiles(recordings, "*.mp4");
    ASSERT_EQ(files.size(), 1);
    const QString mp4 = files[0];
    EXPECT_TRUE(QFile::exists(mp4 + ".recording")) << "kept for the next start";
    EXPECT_EQ(listedMs(database(), mp4), -1);
    const QPoint ok = loggedPoint("OK at");
    ASSERT_TRUE(click(ok)) << ok.x() << "," << ok.y();
    ASSERT_TRUE(waitUntil([&] { return logHas("KsAVPlayWidget::playFile"); }, 10000)) << "the recording still plays";
    ASSERT_TRUE(waitUntil([&] { return logHas("\"id_record\""); }, 10000)) << log().toStdString();

    lock.release();
    restartProgram("faults_unlisted_stop_next");
    // Its writing ended normally: it is told as added to the list, not as a repair.
    const QString tip = startTip();
    QTest::qWait(500);
    screenshot("faults_unlisted_added_tip.png");
    EXPECT_TRUE(tip.contains(QString::fromUtf8("上次未能加入列表的录制文件已加入列表"))) << tip.toStdString();
    EXPECT_FALSE(tip.contains(QString::fromUtf8("中断"))) << tip.toStdString();
    EXPECT_FALSE(tip.contains("ID_")) << "a text, not its key: " << tip.toStdString();
    EXPECT_TRUE(logHas("a recording left unlisted was added to the list")) << log().toStdString();
    EXPECT_FALSE(logHas("an interrupted recording was recovered")) << log().toStdString();
    ASSERT_NO_FATAL_FAILURE(expectListedWithItsLength(mp4));
    EXPECT_EQ(recorder.state(), QProcess::Running);
}

TEST_F(RecorderUnlistedTest, RecordingRepairedWhileTheListIsLockedIsToldAndListedWithItsLengthAtTheNextStart)
{
    MovingPicture picture;
    picture.show();
    artefactName = "faults_unlisted_repair";
    startProgram();
    startRecording();
    QTest::qWait(4000);
    // The encoder of a busy machine lags behind the clock: killed before a whole fragment
    // reached the disk, the recording would hold nothing to repair.
    QStringList files;
    ASSERT_TRUE(waitUntil(
        [&] {
            files = findFiles(recordings, "*.mp4");
            return files.size() == 1 && repairableSeconds(files[0]) > 1.5;
        },
        60000))
        << files.join(' ').toStdString();
    recorder.kill();
    ASSERT_TRUE(recorder.waitForFinished(10000));
    files = findFiles(recordings, "*.mp4");
    ASSERT_EQ(files.size(), 1);
    const QString mp4 = files[0];
    ASSERT_TRUE(QFile::exists(mp4 + ".recording")) << "the killed recording is marked";
    // The same killed recording once more, for a start whose list takes its repair at once.
    QTemporaryDir spare;
    ASSERT_TRUE(QFile::copy(mp4, spare.filePath("killed.mp4")));
    ASSERT_TRUE(QFile::copy(mp4 + ".recording", spare.filePath("killed.mp4.recording")));

    {
        ListWriteLock lock(database());
        ASSERT_TRUE(lock.held());
        restartProgram("faults_unlisted_repair_locked");
        ASSERT_TRUE(waitUntil([&] { return logHas("KsZebMainUIController::tellInterruptedRecordings tip:"); }, 30000))
            << log().toStdString();
        QTest::qWait(500);
        screenshot("faults_unlisted_repair_tip.png");
        const QString tip = log().mid(log().indexOf("tellInterruptedRecordings tip:")).section('\n', 0, 0);
        EXPECT_TRUE(
            tip.contains(QString::fromUtf8("视频列表暂时无法写入，这个文件下次启动时会加入列表，文件在：") + mp4))
            << "where the file is: " << tip.toStdString();
        EXPECT_FALSE(tip.contains(QString::fromUtf8("已加入列表"))) << tip.toStdString();
        EXPECT_TRUE(QFile::exists(mp4 + ".recording")) << "still marked: a later start lists it";
        EXPECT_EQ(listedMs(database(), mp4), -1);
        EXPECT_GT(probeSeconds(mp4), 1.0) << "repaired all the same";
    }

    restartProgram("faults_unlisted_repair_next");
    // Repaired at the start before, which said it could not be listed: now it is.
    const QString listedTip = startTip();
    EXPECT_TRUE(listedTip.contains(QString::fromUtf8("上次未能加入列表的录制文件已加入列表")))
        << listedTip.toStdString();
    EXPECT_FALSE(listedTip.contains(QString::fromUtf8("一段中断的录制已恢复"))) << listedTip.toStdString();
    ASSERT_NO_FATAL_FAILURE(expectListedWithItsLength(mp4));
    EXPECT_EQ(recorder.state(), QProcess::Running);

    // A killed recording that a start repairs and lists at once is told as recovered.
    const QString folder = recordings + "/20200101_000000000";
    const QString copy = folder + "/20200101_000000000.mp4";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::rename(spare.filePath("killed.mp4"), copy));
    ASSERT_TRUE(QFile::rename(spare.filePath("killed.mp4.recording"), copy + ".recording"));
    restartProgram("faults_unlisted_repair_recovered");
    const QString recoveredTip = startTip();
    EXPECT_TRUE(recoveredTip.contains(QString::fromUtf8("一段中断的录制已恢复"))) << recoveredTip.toStdString();
    EXPECT_FALSE(recoveredTip.contains(QString::fromUtf8("已加入列表"))) << recoveredTip.toStdString();
    EXPECT_TRUE(logHas("an interrupted recording was recovered")) << log().toStdString();
    EXPECT_GT(listedMs(database(), copy), 1000) << "listed with its length";
    EXPECT_FALSE(QFile::exists(copy + ".recording"));
}
