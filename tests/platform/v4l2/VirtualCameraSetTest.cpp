/*
 * Tests the virtual camera set, whose cameras come from a JSON file named by
 * TAVO_VIRTUAL_CAMERA_SET. parse turns the text into VirtualCameraSpec entries, leaving out bad
 * modes and cameras with neither name nor id. SystemVideoDevices lists and opens these cameras
 * under virtual:set: paths and follows rewrites of the file. A VirtualCamera built straight from a
 * spec streams frames sized for its layout, or none when stalled.
 */
#include "VirtualCameraSet.h"
#include "ScopedEnv.h"
#include "SystemVideoDevices.h"
#include "VirtualCamera.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Truncate makes each write replace the whole file, so a shorter camera list leaves no old text
// behind.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

} // namespace

TEST(VirtualCameraSet, ModesAreReadAndBadOnesLeftOut)
{
    // Of Cam A's six modes only three survive, in this order: MJPG, NV12 and the RGB one without a
    // rate. The 4097-wide YUY2, the GREY and the YUY2 mode with rate "30" are left out.
    const auto cameras = VirtualCameraSet::parse(R"({"cameras":[
        {"name":"Cam A","modes":[
            {"width":1920,"height":1080,"format":"MJPG","rate":"30/1"},
            {"width":4096,"height":2160,"format":"NV12","rate":"30000/1001"},
            {"width":640,"height":480,"format":"RGB"},
            {"width":4097,"height":2160,"format":"YUY2"},
            {"width":640,"height":480,"format":"GREY"},
            {"width":640,"height":480,"format":"YUY2","rate":"30"}]},
        {"id":"b","name":"Cam B","stalled":true,"modes":[{"width":1280,"height":720,"format":"YUY2","rate":"5/1"}]},
        {"modes":[]}]})");
    ASSERT_EQ(cameras.size(), 2u) << "a camera without name or id is left out";
    // Cam A has no id, so its path is built from its name; Cam B has id b, so its path uses that
    // instead.
    EXPECT_EQ(cameras[0].path, QStringLiteral("virtual:set:Cam A"));
    EXPECT_FALSE(cameras[0].stalled);
    ASSERT_EQ(cameras[0].formats.size(), 3u);
    EXPECT_EQ(cameras[0].formats[0].fourcc, kFourccMjpg);
    EXPECT_EQ(cameras[0].formats[1].fourcc, kFourccNv12);
    // A rate of 30000/1001 per second is stored as a frame interval of 1001/30000 seconds,
    // numerator and denominator swapped.
    EXPECT_EQ(cameras[0].formats[1].intervalNum, 1001u);
    EXPECT_EQ(cameras[0].formats[1].intervalDen, 30000u);
    EXPECT_EQ(cameras[0].formats[2].fourcc, kFourccXrgb32);
    EXPECT_EQ(cameras[0].formats[2].intervalDen, 30u) << "30 per second unless said";
    EXPECT_EQ(cameras[1].path, QStringLiteral("virtual:set:b"));
    EXPECT_EQ(cameras[1].name, QStringLiteral("Cam B"));
    EXPECT_TRUE(cameras[1].stalled);
    EXPECT_TRUE(VirtualCameraSet::parse("{\"cameras\":[").empty()) << "a half-written file plugs nothing";
}

TEST(VirtualCameraSet, RewritingTheFilePlugsAndUnplugsAndEachCameraIsOwnedApart)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cameras.json"));
    // Points the device list at a file that does not exist yet.
    ScopedEnv env("TAVO_VIRTUAL_CAMERA_SET", QFile::encodeName(file));
    SystemVideoDevices devices;
    // Keeps only virtual:set: paths, so other cameras on the machine do not disturb the
    // comparisons.
    const auto paths = [&] {
        QStringList list;
        for (const VideoDeviceInfo &d : devices.listDevices())
            if (d.path.startsWith(QLatin1String("virtual:set:")))
                list << d.path;
        return list;
    };
    EXPECT_TRUE(paths().isEmpty()) << "no file, no cameras";
    // Each camera gets one YUY2 mode, which is enough for parse to keep it.
    const QByteArray mode = R"("modes":[{"width":640,"height":480,"format":"YUY2"}])";
    writeFile(
        file, "{\"cameras\":[{\"id\":\"a\",\"name\":\"A\"," + mode + "},{\"id\":\"b\",\"name\":\"B\"," + mode + "}]}");
    EXPECT_EQ(paths(), (QStringList { QStringLiteral("virtual:set:a"), QStringLiteral("virtual:set:b") }));

    std::unique_ptr<IVideoDevice> a, b, a2;
    // Opening the same camera twice succeeds; only prepare claims a camera, so the second holder
    // of a is refused there.
    ASSERT_EQ(devices.open(QStringLiteral("virtual:set:a"), &a), VideoResult::Ok);
    ASSERT_EQ(devices.open(QStringLiteral("virtual:set:b"), &b), VideoResult::Ok);
    ASSERT_EQ(devices.open(QStringLiteral("virtual:set:a"), &a2), VideoResult::Ok);
    EXPECT_EQ(a->prepare(), VideoResult::Ok);
    EXPECT_EQ(b->prepare(), VideoResult::Ok) << "another camera of the set is free";
    EXPECT_EQ(a2->prepare(), VideoResult::Busy) << "the same camera is held";

    // Rewriting the file without a unplugs it: a leaves the list and can no longer be opened.
    writeFile(file, "{\"cameras\":[{\"id\":\"b\",\"name\":\"B\"," + mode + "}]}");
    EXPECT_EQ(paths(), QStringList { QStringLiteral("virtual:set:b") });
    std::unique_ptr<IVideoDevice> gone;
    EXPECT_EQ(devices.open(QStringLiteral("virtual:set:a"), &gone), VideoResult::NotFound);
}

TEST(VirtualCameraSet, StalledCameraStreamsWithoutFramesAndStops)
{
    VirtualCameraSpec spec;
    spec.name = QStringLiteral("S");
    spec.path = QStringLiteral("virtual:set:stalled-test");
    spec.stalled = true;
    VideoFormat f;
    f.width = 640;
    f.height = 480;
    f.fourcc = f.deviceFourcc = kFourccYuy2;
    // An interval of 1/100 s would allow about ten frames in the 100 ms wait, so zero samples
    // shows the stall rather than slowness.
    f.intervalNum = 1;
    f.intervalDen = 100;
    spec.formats = { f };
    VirtualCamera camera(spec);
    std::atomic<int> samples { 0 };
    // start still succeeds on a stalled camera; it just delivers nothing.
    ASSERT_EQ(camera.start([&](const uint8_t *, int) { ++samples; }, nullptr), VideoResult::Ok);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(camera.stop(), VideoResult::Ok);
    EXPECT_EQ(samples, 0);

    // A spec with no formats at all makes start report Unsupported.
    spec.formats.clear();
    VirtualCamera modeless(spec);
    EXPECT_EQ(modeless.start([&](const uint8_t *, int) { ++samples; }, nullptr), VideoResult::Unsupported)
        << "a camera whose modes were all left out cannot stream";
}

TEST(VirtualCameraSet, NewLayoutsStreamFramesOfTheirSize)
{
    // Each frame's byte count must match its layout at 64x48: 4608 bytes for NV12 and 12288 for
    // XRGB32.
    for (uint32_t fourcc : { kFourccNv12, kFourccXrgb32 }) {
        VirtualCameraSpec spec;
        spec.path = QStringLiteral("virtual:set:layout-test");
        VideoFormat f;
        f.width = 64;
        f.height = 48;
        f.fourcc = f.deviceFourcc = fourcc;
        f.intervalNum = 1;
        f.intervalDen = 100;
        spec.formats = { f };
        VirtualCamera camera(spec);
        std::atomic<int> size { 0 };
        ASSERT_EQ(camera.start([&](const uint8_t *, int n) { size = n; }, nullptr), VideoResult::Ok);
        // Waits for a first frame in 10 ms steps, up to about five seconds.
        for (int i = 0; i < 500 && size == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        camera.stop();
        EXPECT_EQ(size, fourcc == kFourccNv12 ? 64 * 48 * 3 / 2 : 64 * 48 * 4) << fourcc;
    }
}
