#include "FramePattern.h"
#include "ScopedEnv.h"
#include "SharingServiceStart.h"
#include "TCaptureFactory.h"
#include "TCaputure_USBSharedImp.h"
#include "TSharedFrameBlock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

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
        const uint32_t counter = checkFrame(picture, 1920, 1080, false, 6.0);
        if (i == 0)
            FramePattern::savePng(picture.packed(false), "tcapture-virtual-camera.png");
        else
            EXPECT_GT(counter, previous) << "a new frame 100 ms later";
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

    // A guard against a hang only: eight reads take about a second.
    const bool finished = second.waitForFinished(60000);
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
