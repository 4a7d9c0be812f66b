#include "FramePattern.h"
#include "ScopedEnv.h"
#include "SharedNames.h"
#include "SharingServiceStart.h"
#include "TCaptureFactory.h"
#include "TCaputure_USBSharedImp.h"
#include "TSharedFrameBlock.h"
#include "UsbSharedWire.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// The process that serves the sharing socket (its peer credentials), 0 when none does.
pid_t servicePid()
{
    const std::string path = UsbSharedWire::socketPath();
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ucred peer {};
    socklen_t size = sizeof peer;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
        && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
    ::close(fd);
    return ok ? peer.pid : 0;
}

// This session's shared objects in /dev/shm.
QStringList sessionObjects()
{
    QStringList names;
    for (const QString &name : QDir(QStringLiteral("/dev/shm")).entryList(QDir::Files | QDir::System)) {
        const std::string plain = (name.startsWith(QLatin1String("sem.")) ? name.mid(4) : name).toStdString();
        for (const std::string &prefix : SharedNames::sessionPrefixes())
            if (plain.rfind(prefix, 0) == 0)
                names << name;
    }
    return names;
}

// This session's shared objects with their inode numbers: a name the new instance makes again
// (a frame block, a semaphore) is another object.
QMap<QString, quint64> sessionObjectIds()
{
    QMap<QString, quint64> ids;
    for (const QString &name : sessionObjects()) {
        struct stat info
        {
        };
        if (::stat(QFile::encodeName(QStringLiteral("/dev/shm/") + name).constData(), &info) == 0)
            ids.insert(name, quint64(info.st_ino));
    }
    return ids;
}

// Whether a process maps the shared-memory object of that name.
bool mapsIn(qint64 pid, const QString &name)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(("/dev/shm/" + name).toUtf8());
}

bool mapsHere(const QString &name)
{
    return mapsIn(getpid(), name);
}

// No service at first: the test process is the client, and the service comes up through the
// launcher at an install location of the test's own (a wrapper that records each start), with
// the built-in virtual camera and a set of a stalled and an MJPG-only camera.
class SharingServicePath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(runtimeDir()));
        QFile::setPermissions(runtimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile cameras(m_dir.filePath(QStringLiteral("cameras.json")));
        ASSERT_TRUE(cameras.open(QIODevice::WriteOnly));
        cameras.write(R"({"cameras":[
            {"id":"stalled","name":"S","stalled":true,"modes":[{"width":640,"height":480,"format":"YUY2"}]},
            {"id":"mjpg","name":"M","modes":[{"width":1280,"height":720,"format":"MJPG"}]}]})");
        cameras.close();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("config")));
        QSettings(QSettings::UserScope, QStringLiteral("Tavoworks"), QStringLiteral("Kamvista"))
            .setValue(QStringLiteral("InstallLocation"), installDir());
        ASSERT_TRUE(QDir().mkpath(installDir()));
        ASSERT_FALSE(SharingServiceStart::serviceAnswers());
    }
    void TearDown() override
    {
        // The service ends by itself a few ticks after its last camera closed.
        EXPECT_TRUE(QTest::qWaitFor([] { return !SharingServiceStart::serviceAnswers(); }, 20000));
    }

    QString runtimeDir() const { return m_dir.filePath(QStringLiteral("run")); }
    QString installDir() const { return m_dir.filePath(QStringLiteral("install dir")); }
    QString recordFile() const { return m_dir.filePath(QStringLiteral("starts.txt")); }
    void writeLauncher(bool executable)
    {
        QFile launcher(installDir() + QStringLiteral("/KamvistaShell"));
        ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
        launcher.write(
            "#!/bin/sh\necho started >> '" + recordFile().toUtf8() + "'\nexec '" TAVO_BIN_DIR "/KamvistaShell'\n");
        launcher.close();
        launcher.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | (executable ? QFileDevice::ExeOwner : QFileDevice::Permissions()));
    }
    int starts() const
    {
        QFile f(recordFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
    }

    QTemporaryDir m_dir;
    ScopedEnv m_runtime { "XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir()) };
    ScopedEnv m_virtual { "TAVO_VIRTUAL_CAMERA", "1" };
    ScopedEnv m_set { "TAVO_VIRTUAL_CAMERA_SET", QFile::encodeName(m_dir.filePath(QStringLiteral("cameras.json"))) };
    ScopedEnv m_tick { "TAVO_USBSHARED_TICK_MS", "100" };
    ScopedEnv m_log { "log_root_dir", QFile::encodeName(m_dir.filePath(QStringLiteral("log"))) };
    ScopedEnv m_data { "TAVO_PROGRAMDATA", QFile::encodeName(m_dir.filePath(QStringLiteral("programdata"))) };
    // Debian's log4cxx frees its rolling policy through a base of another size at exit.
    ScopedEnv m_asan { "ASAN_OPTIONS", qgetenv("ASAN_OPTIONS") + ":new_delete_type_mismatch=0" };
};

struct Picture
{
    std::vector<uint8_t> bytes = std::vector<uint8_t>(FrameBlock::kSize);
    const TSharedFrameBlock &block() const { return *reinterpret_cast<const TSharedFrameBlock *>(bytes.data()); }
    FramePattern::Packed packed(bool rgb) const { return { block().pixels, block().width, block().height, 3, rgb }; }
};

// Width, height, counter and bar colours of a block; the counter.
uint32_t checkFrame(const Picture &picture, int width, int height, bool rgb, double tolerance)
{
    EXPECT_EQ(picture.block().width, width);
    EXPECT_EQ(picture.block().height, height);
    uint32_t counter = 0;
    EXPECT_TRUE(FramePattern::readCounter(picture.packed(rgb), &counter));
    EXPECT_LT(FramePattern::barRowDifference(picture.packed(rgb), counter), tolerance);
    return counter;
}

} // namespace

TEST_F(SharingServicePath, FramesFromTheServiceStartedThroughTheLauncher)
{
    writeLauncher(true);
    std::shared_ptr<TCapture> capture = TCaptureFactory().newTCapture(TCaptureType_USBShared);
    ASSERT_TRUE(capture);
    ASSERT_EQ(capture->openCameraGetHandle("virtual:tavo-camera-0", 1920, 1080), 0);
    EXPECT_EQ(starts(), 1);

    QProcess second;
    second.start(QStringLiteral(TAVO_BIN_DIR "/tcapture_test_client"),
        { QStringLiteral("virtual:tavo-camera-0"), QStringLiteral("1920"), QStringLiteral("1080"),
            QStringLiteral("8") });
    ASSERT_TRUE(second.waitForStarted(10000));

    Picture picture;
    uint32_t previous = 0;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(capture->readImage(picture.bytes.data(), 88), 0);
        uint32_t counter = checkFrame(picture, 1920, 1080, false, 6.0);
        if (i == 0) {
            FramePattern::savePng(picture.packed(false), "tcapture-virtual-camera.png");
        } else {
            // Read again until the camera has a new frame (a busy machine makes it late).
            QElapsedTimer reading;
            reading.start();
            while (counter <= previous && reading.elapsed() < 10000) {
                QTest::qWait(20);
                ASSERT_EQ(capture->readImage(picture.bytes.data(), 88), 0);
                counter = checkFrame(picture, 1920, 1080, false, 6.0);
            }
            EXPECT_GT(counter, previous) << "frames move on";
        }
        previous = counter;
        QTest::qWait(100);
    }
    ASSERT_EQ(capture->readImage(picture.bytes.data(), 28), 0);
    EXPECT_GE(checkFrame(picture, 1920, 1080, true, 6.0), previous);

    // The memory path on another object of this process.
    std::shared_ptr<TCapture> blockReader = TCaptureFactory().newTCapture(TCaptureType_USBShared);
    ASSERT_TRUE(blockReader->openCamera("virtual:tavo-camera-0"));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(blockReader->readFrame(picture.bytes.data()));
        checkFrame(picture, 1920, 1080, false, 6.0);
    }

    // A guard against a hang only: eight reads take about a second. It may have ended already,
    // during one of the waits above (then waitForFinished answers false).
    const bool finished = second.state() == QProcess::NotRunning || second.waitForFinished(60000);
    const QByteArray output = second.readAllStandardOutput();
    ASSERT_TRUE(finished) << output.toStdString() << second.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << output.toStdString() << second.readAllStandardError().toStdString();
    const QList<QByteArray> lines = output.trimmed().split('\n');
    EXPECT_EQ(lines.size(), 8);
    EXPECT_GT(lines.last().mid(8).toUInt(), lines.first().mid(8).toUInt()) << "the other client's frames move on";

    // A camera that never delivers: the frame wait runs out.
    TCaputure_USBSharedImp stalled;
    stalled.setFrameWaitMs(300);
    ASSERT_TRUE(stalled.openCamera("virtual:set:stalled"));
    EXPECT_FALSE(stalled.readFrame(picture.bytes.data()));
    stalled.closeCamera();

    // A camera with MJPG only: decoded on the way.
    std::shared_ptr<TCapture> mjpg = TCaptureFactory().newTCapture(TCaptureType_USBShared);
    ASSERT_EQ(mjpg->openCameraGetHandle("virtual:set:mjpg", 1280, 720), 0);
    ASSERT_EQ(mjpg->readImage(picture.bytes.data(), 88), 0);
    checkFrame(picture, 1280, 720, false, 12.0);
    ASSERT_TRUE(mjpg->openCamera("virtual:set:mjpg")) << "already open";

    EXPECT_EQ(starts(), 1) << "the launcher never runs while the service does";
    for (TCapture *c : { capture.get(), blockReader.get(), mjpg.get() })
        c->closeCamera();
}

TEST_F(SharingServicePath, NoLauncherNoService)
{
    std::shared_ptr<TCapture> capture = TCaptureFactory().newTCapture(TCaptureType_USBShared);
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->openCameraGetHandle("virtual:tavo-camera-0", 640, 480), 1) << "no launcher there";
    writeLauncher(false);
    EXPECT_FALSE(capture->openCamera("virtual:tavo-camera-0")) << "a launcher that is not executable";
    std::string list = "kept";
    EXPECT_FALSE(capture->enumCamera(list));
    EXPECT_EQ(list, "kept");
    EXPECT_EQ(starts(), 0);
}

// The service crashes under two running clients, this process and another: each one gets
// pictures again, the service having been started anew, and the other client, which may find
// the service already restarted by this one, keeps its camera after this one closed its own.
TEST_F(SharingServicePath, PicturesComeBackAfterTheServiceIsKilled)
{
    writeLauncher(true);
    std::shared_ptr<TCapture> capture = TCaptureFactory().newTCapture(TCaptureType_USBShared);
    ASSERT_EQ(capture->openCameraGetHandle("virtual:tavo-camera-0", 640, 480), 0);
    Picture picture;
    ASSERT_EQ(capture->readImage(picture.bytes.data(), 88), 0);
    const QStringList before = sessionObjects();
    ASSERT_FALSE(before.isEmpty());

    QProcess second;
    second.start(QStringLiteral(TAVO_BIN_DIR "/tcapture_test_client"),
        { QStringLiteral("virtual:tavo-camera-0"), QStringLiteral("640"), QStringLiteral("480"), QStringLiteral("150"),
            QStringLiteral("recover") });
    ASSERT_TRUE(second.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.readAllStandardOutput().contains("counter"); }, 20000));

    const pid_t killed = servicePid();
    ASSERT_GT(killed, 0);
    ASSERT_EQ(kill(killed, SIGKILL), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !SharingServiceStart::serviceAnswers(); }, 10000));

    // The read that finds the service gone starts it again (as the first open did) and may
    // already bring a picture; a guard against a hang only.
    const bool back = QTest::qWaitFor([&] { return capture->readImage(picture.bytes.data(), 88) == 0; }, 30000);
    ASSERT_TRUE(back) << "no picture after the service was killed";
    FramePattern::savePng(picture.packed(false), "tcapture-after-restart.png");
    // Scaled from the camera's 16:9 to 4:3, so the bars move: the size and the counter tell.
    EXPECT_EQ(picture.block().width, 640);
    EXPECT_EQ(picture.block().height, 480);
    uint32_t counter = 0;
    EXPECT_TRUE(FramePattern::readCounter(picture.packed(false), &counter));
    const pid_t restarted = servicePid();
    EXPECT_NE(restarted, killed);
    EXPECT_GE(starts(), 2) << "started again through the launcher";

    // The killed instance's shared frame is gone; the new one has the same kinds of objects.
    const QStringList after = sessionObjects();
    for (const QString &name : before) {
        if (name.startsWith(QLatin1String("tusbtex")))
            EXPECT_FALSE(after.contains(name)) << name.toStdString();
    }
    EXPECT_EQ(after.size(), before.size()) << after.join(' ').toStdString();

    capture->closeCamera();
    // A guard against a hang only (150 reads take some 20 s, far more on a busy machine).
    const bool finished = second.state() == QProcess::NotRunning || second.waitForFinished(180000);
    const QByteArray output = second.readAllStandardOutput();
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(second.exitCode(), 0) << "the other client's last read failed: " << output.toStdString();
    // Its last second of reads came after this client had closed: it holds the camera itself.
    const QList<QByteArray> lines = output.trimmed().split('\n');
    ASSERT_GE(lines.size(), 10);
    for (const QByteArray &line : lines.mid(lines.size() - 10))
        EXPECT_TRUE(line.startsWith("counter")) << output.toStdString();
    EXPECT_EQ(servicePid(), restarted) << "one service for both";
}

// A killed service leaves its objects behind; the new instance removes them, whether clients
// still map them when it starts or every client has let go. The holders (a shared-frame reader
// in this process, a frame-block reader in another that reads its next picture only when told)
// are not read from between the kill and the new start, so they certainly map the old objects
// then; without them the one client's read forgets the old camera before it starts the service.
// Once every client reads pictures from the new instance, nothing of the killed one is left.
class KilledServiceObjects : public SharingServicePath, public ::testing::WithParamInterface<bool>
{
};

TEST_P(KilledServiceObjects, AreGoneOnceTheClientsReadFromTheNewInstance)
{
    const bool heldAtTheStart = GetParam();
    const char *camera = "virtual:tavo-camera-0";
    writeLauncher(true);
    Picture picture;
    std::shared_ptr<TCapture> reader = TCaptureFactory().newTCapture(TCaptureType_USBShared);
    ASSERT_EQ(reader->openCameraGetHandle(camera, 640, 480), 0);
    ASSERT_EQ(reader->readImage(picture.bytes.data(), 88), 0);
    std::shared_ptr<TCapture> frameHolder;
    QProcess blockHolder;
    if (heldAtTheStart) {
        frameHolder = TCaptureFactory().newTCapture(TCaptureType_USBShared);
        ASSERT_EQ(frameHolder->openCameraGetHandle(camera, 640, 480), 0);
        ASSERT_EQ(frameHolder->readImage(picture.bytes.data(), 88), 0);
        blockHolder.start(QStringLiteral(TAVO_BIN_DIR "/tcapture_test_client"),
            { QString::fromLatin1(camera), QStringLiteral("640"), QStringLiteral("480"), QStringLiteral("2"),
                QStringLiteral("recover"), QStringLiteral("block"), QStringLiteral("stepped") });
        ASSERT_TRUE(blockHolder.waitForStarted(10000));
        ASSERT_TRUE(blockHolder.waitForReadyRead(30000));
        ASSERT_TRUE(blockHolder.readLine().startsWith("counter")) << "its first picture, from the frame block";
    }
    const QMap<QString, quint64> before = sessionObjectIds();
    const QStringList frames = before.keys().filter(QStringLiteral("tusbtex"));
    ASSERT_EQ(frames.size(), 1) << before.keys().join(' ').toStdString();
    const QString oldFrame = frames.first();
    ASSERT_EQ(before.size(), 3) << "frame block, semaphore, shared frame";
    QStringList blockObjects = before.keys();
    blockObjects.removeAll(oldFrame);

    const pid_t killed = servicePid();
    ASSERT_GT(killed, 0);
    ASSERT_EQ(kill(killed, SIGKILL), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !SharingServiceStart::serviceAnswers(); }, 10000));

    // The reader's next read lets the old frame go, then starts the new instance.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->readImage(picture.bytes.data(), 88) == 0; }, 30000));
    const pid_t restarted = servicePid();
    ASSERT_GT(restarted, 0);
    ASSERT_NE(restarted, killed);
    EXPECT_EQ(mapsHere(oldFrame), heldAtTheStart) << "the order this case is about";
    if (heldAtTheStart) {
        for (const QString &name : blockObjects)
            EXPECT_TRUE(mapsIn(blockHolder.processId(), name))
                << "the order this case is about: " << name.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return frameHolder->readImage(picture.bytes.data(), 88) == 0; }, 30000));
        blockHolder.write("next\n");
        // A guard against a hang only: the client gives up after 30 s of reads.
        ASSERT_TRUE(blockHolder.waitForFinished(60000));
        EXPECT_EQ(blockHolder.exitCode(), 0) << "the block reader's picture from the new instance";
        EXPECT_TRUE(blockHolder.readAll().startsWith("counter"));
    }
    EXPECT_EQ(servicePid(), restarted) << "one service for all";
    EXPECT_FALSE(mapsHere(oldFrame)) << "every client reads the new instance's frame";

    const QMap<QString, quint64> after = sessionObjectIds();
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_NE(after.value(it.key()), it.value()) << it.key().toStdString() << " of the killed instance is left";
    EXPECT_EQ(after.size(), before.size()) << after.keys().join(' ').toStdString();

    for (const std::shared_ptr<TCapture> &client : { reader, frameHolder })
        if (client)
            client->closeCamera();
}

INSTANTIATE_TEST_SUITE_P(SharingServicePath, KilledServiceObjects, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool> &info) {
        return std::string(info.param ? "StillMappedAtTheNewStart" : "LetGoBeforeTheNewStart");
    });
