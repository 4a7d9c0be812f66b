/*
 * Checks that the callback adapters turn module callbacks into Qt signals with the right
 * arguments, and that each answers qt_metacast for its class and its callback interface. The audio
 * adapter takes a clock function, so the tests move time by hand to see which level reports pass
 * and how decibels become percentages.
 */
#include "KsAudioCallBackImp.h"
#include "KsAudioDeviceStatusNotify.h"
#include "KsCameraCallBackImp.h"
#include "KsCloudCallBackImp.h"
#include "KsFileManagerCallBackImp.h"
#include "KsLocalFileCallBackImp.h"
#include "KsPollManagerCallBackImp.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(AudioCallBackImp, LevelReportsAreThrottledPerAdapter)
{
    struct Case
    {
        qint64 gapMs;
        int emitted;
    };
    // The first report comes 300 ms after construction and is sent; the second follows gapMs later
    // and is sent only when the gap exceeds 200 ms.
    const Case cases[] = { { 100, 1 }, { 200, 1 }, { 201, 2 }, { 250, 2 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gapMs);
        qint64 now = 1000;
        KsAudioCallBackImp adapter(nullptr, [&now] { return now; });
        QSignalSpy spy(&adapter, &KsAudioCallBackImp::sigVolumeChanged);
        now += 300;
        adapter.OnVolume("mic", -10.f);
        now += c.gapMs;
        // Another device of the same adapter counts against the same interval.
        adapter.OnVolume("monitor", -10.f);
        EXPECT_EQ(spy.count(), c.emitted);
    }
}

TEST(AudioCallBackImp, NoLevelReportInTheFirstInterval)
{
    qint64 now = 0;
    KsAudioCallBackImp adapter(nullptr, [&now] { return now; });
    QSignalSpy spy(&adapter, &KsAudioCallBackImp::sigVolumeChanged);
    // At 150 ms, within 200 ms of construction, nothing is sent; at 260 ms the report goes out, so
    // the suppressed report did not restart the interval.
    now = 150;
    adapter.OnVolume("mic", 0.f);
    EXPECT_EQ(spy.count(), 0);
    now = 260;
    adapter.OnVolume("mic", -28.f);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.first().at(0).toString(), "mic");
    EXPECT_EQ(spy.first().at(1).toInt(), 50);
}

TEST(AudioCallBackImp, DecibelsToPercent)
{
    // The map runs linearly from -56 dB as 0 to 0 dB as 100. So -28 gives 50 and -1 gives 55/56 ≈
    // 98.2, reported as 98. Below -56 the values are not clamped, so -60 gives -7, while -infinity
    // and NaN give 0.
    const std::pair<float, int> cases[] = { { -56.f, 0 }, { 0.f, 100 }, { -28.f, 50 }, { -60.f, -7 }, { -1.f, 98 },
        { -std::numeric_limits<float>::infinity(), 0 }, { std::numeric_limits<float>::quiet_NaN(), 0 } };
    for (const auto &c : cases)
        EXPECT_EQ(KsAudioCallBackImp::levelPercent(c.first), c.second) << c.first;
}

TEST(CameraCallBackImp, OnlyDeviceFailureRaisesCameraError)
{
    KsCameraCallBackImp adapter;
    QSignalSpy errors(&adapter, &KsCameraCallBackImp::sigCameraError);
    // Only -405 raises sigCameraError; -404 is ignored.
    adapter.error(-404, "missing");
    EXPECT_EQ(errors.count(), 0);
    adapter.error(-405, "failure");
    EXPECT_EQ(errors.count(), 1);

    QSignalSpy frames(&adapter, &KsCameraCallBackImp::sigVideoFrame);
    int pixels = 0;
    // Frames are relayed as the pixel pointer and size, unchanged.
    adapter.videoFrame(&pixels, 640, 480);
    ASSERT_EQ(frames.count(), 1);
    EXPECT_EQ(frames.first().at(0).value<void *>(), static_cast<void *>(&pixels));
    EXPECT_EQ(frames.first().at(1).toInt(), 640);
    EXPECT_EQ(frames.first().at(2).toInt(), 480);
}

TEST(CloudCallBackImp, UserNameTravelsBeforeAvatarPath)
{
    KsCloudCallBackImp adapter;
    QSignalSpy user(&adapter, &KsCloudCallBackImp::sigUserLoginResult);
    QSignalSpy net(&adapter, &KsCloudCallBackImp::sigNetworkStatusChanged);
    // The login signal carries success, then user name, then avatar path.
    adapter.userStatusChanged(true, "Li Lei", "/tmp/Li Lei.png");
    adapter.netStatusChanged(true);
    ASSERT_EQ(user.count(), 1);
    EXPECT_TRUE(user.first().at(0).toBool());
    EXPECT_EQ(user.first().at(1).toString(), "Li Lei");
    EXPECT_EQ(user.first().at(2).toString(), "/tmp/Li Lei.png");
    ASSERT_EQ(net.count(), 1);
    EXPECT_TRUE(net.first().at(0).toBool());
}

TEST(LocalFileCallBackImp, StopReportsPathSecondsAndKibibytes)
{
    QTemporaryDir dir;
    // The non-ASCII file name must survive the UTF-8 round trip through OnStoped.
    const QString path = dir.path() + QString::fromUtf8("/录制 1.mp4");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1,500,000 bytes is 1464.8 KiB, and the stop signal reports 1464 whole kibibytes.
    file.write(QByteArray(1500000, '\0'));
    file.close();

    KsLocalFileCallBackImp adapter;
    QSignalSpy stopped(&adapter, &KsLocalFileCallBackImp::sigLocalFileStopped);
    QSignalSpy started(&adapter, &KsLocalFileCallBackImp::sigLocalFileStarted);
    adapter.OnStart();
    adapter.OnStoped(path.toUtf8().constData(), 5.04);
    EXPECT_EQ(started.count(), 1);
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_EQ(stopped.first().at(0).toString(), path);
    EXPECT_DOUBLE_EQ(stopped.first().at(1).toDouble(), 5.04);
    EXPECT_DOUBLE_EQ(stopped.first().at(2).toDouble(), 1464.0);
}

TEST(AudioDeviceStatusNotify, RelaysIdAndState)
{
    KsAudioDeviceStatusNotify relay;
    QSignalSpy spy(&relay, &KsAudioDeviceStatusNotify::sigDeviceStateChanged);
    // The device id and state pass through unchanged, the state as unsigned long.
    relay.onDeviceStateChanged("alsa_input.usb-Mic", 4);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.first().at(0).toString(), "alsa_input.usb-Mic");
    EXPECT_EQ(spy.first().at(1).value<unsigned long>(), 4ul);
}

// Module code finds the callback part of an adapter by the interface's name.
TEST(CallBackAdapters, CastAnswersClassAndInterfaceNames)
{
    KsAudioCallBackImp audio;
    KsCameraCallBackImp camera;
    KsCloudCallBackImp cloud;
    KsLocalFileCallBackImp localFile;
    KsFileManagerCallBackImp fileManager;
    KsPollManagerCallBackImp pool;
    KsAudioDeviceStatusNotify relay;
    struct Case
    {
        QObject *object;
        const char *className;
        const char *interfaceName;
        void *interfacePart;
    };
    // For the class name qt_metacast must return the object itself. For the interface name it must
    // return the address of that interface's base subobject, as static_cast gives it.
    const Case cases[] = {
        { &audio, "KsAudioCallBackImp", "IKsModuleAudioCbk", static_cast<IKsModuleAudioCbk *>(&audio) },
        { &camera, "KsCameraCallBackImp", "IKsModuleCamera::ICallBack",
            static_cast<IKsModuleCamera::ICallBack *>(&camera) },
        { &cloud, "KsCloudCallBackImp", "IKsClound::ICallBack", static_cast<IKsClound::ICallBack *>(&cloud) },
        { &localFile, "KsLocalFileCallBackImp", "KsToLocalFileCbk", static_cast<KsToLocalFileCbk *>(&localFile) },
        { &fileManager, "KsFileManagerCallBackImp", "IKsModuleFileManager::ICallBack",
            static_cast<IKsModuleFileManager::ICallBack *>(&fileManager) },
        { &pool, "KsPollManagerCallBackImp", "IKsModulePoolMgr::ICallBack",
            static_cast<IKsModulePoolMgr::ICallBack *>(&pool) },
        { &relay, "KsAudioDeviceStatusNotify", "IKsAudioDeviceStatusNotify",
            static_cast<IKsAudioDeviceStatusNotify *>(&relay) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.className);
        EXPECT_EQ(c.object->qt_metacast(c.className), static_cast<void *>(c.object));
        EXPECT_EQ(c.object->qt_metacast(c.interfaceName), c.interfacePart);
    }
}

} // namespace
