/*
 * Drives KsBooth against a FakeVideoProvider to pin down how it picks a capture format, answers
 * open and state errors, hands samples to its callback, lists and finds cameras, and maps picture
 * controls to percentages. The fake records what the booth asked for (lastSet, openedPath,
 * controlWrites, listCalls) and can be made to fail, adjust or block at each step. Each test
 * therefore sets up the fake first and then calls the booth in the order open, start, stop, close.
 * Return codes are checked as plain numbers.
 */
#include "KsBooth.h"
#include "FakeVideoDevice.h"
#include "IKsYUVDataCallBack.h"

#include <QJsonObject>

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <thread>

namespace {

// NV12 stands in the format choice as a layout given no preference.
const uint32_t kNv12 = V4L2_PIX_FMT_NV12;

class BoothFixture : public ::testing::Test
{
protected:
    FakeVideoProvider provider;
    KsBooth booth { &provider };
    KsCameraEntry front { "Front Camera", "/dev/v4l/by-id/usb-Front-video-index0", 0 };

    // The check is non-fatal, so a failed query still returns the empty object and the test goes
    // on.
    QJsonObject currentFormat()
    {
        QJsonObject o;
        EXPECT_EQ(booth.getCurrentFormat(&o), 0);
        return o;
    }
};

} // namespace

// Closest width first; at equal distance motion JPEG beats YUY2 beats the rest; at equal
// distance and score the earlier capability stays.
TEST_F(BoothFixture, FormatChoiceTable)
{
    // Only the requested width varies, with height fixed at 720; in the equal-distance case
    // heights 720 and 960 are not compared. For 1900, 1920 lies 20 away and 1280 lies 620.
    const struct
    {
        const char *name;
        std::vector<VideoFormat> offered;
        int requestedWidth;
        VideoFormat expected;
    } cases[] = {
        { "mjpg beats yuy2 at equal width", { fakeFormat(kFourccMjpg, 1280, 720), fakeFormat(kFourccYuy2, 1280, 720) },
            1280, fakeFormat(kFourccMjpg, 1280, 720) },
        { "score wins over list order", { fakeFormat(kFourccYuy2, 1280, 720), fakeFormat(kFourccMjpg, 1280, 720) },
            1280, fakeFormat(kFourccMjpg, 1280, 720) },
        { "closer width beats score", { fakeFormat(kFourccYuy2, 1280, 720), fakeFormat(kFourccMjpg, 1920, 1080) }, 1280,
            fakeFormat(kFourccYuy2, 1280, 720) },
        { "yuy2 beats other layouts", { fakeFormat(kNv12, 640, 480), fakeFormat(kFourccYuy2, 640, 480) }, 640,
            fakeFormat(kFourccYuy2, 640, 480) },
        { "equal distance and score keeps the earlier",
            { fakeFormat(kFourccYuy2, 1280, 720), fakeFormat(kFourccYuy2, 1280, 960) }, 1280,
            fakeFormat(kFourccYuy2, 1280, 720) },
        { "nearest of several",
            { fakeFormat(kFourccMjpg, 640, 480), fakeFormat(kFourccMjpg, 1280, 720),
                fakeFormat(kFourccMjpg, 1920, 1080) },
            1900, fakeFormat(kFourccMjpg, 1920, 1080) },
        { "only an unscored layout", { fakeFormat(kNv12, 1280, 720) }, 1280, fakeFormat(kNv12, 1280, 720) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        provider.camera.formats = c.offered;
        booth.setRequestedFormat(c.requestedWidth, 720);
        ASSERT_EQ(booth.openCamera(&front), 0);
        // lastSet is the format the booth asked the driver for.
        EXPECT_EQ(provider.camera.lastSet.fourcc, c.expected.fourcc);
        const QJsonObject f = currentFormat();
        EXPECT_EQ(f.value("width").toInt(), c.expected.width);
        EXPECT_EQ(f.value("height").toInt(), c.expected.height);
        EXPECT_EQ(uint32_t(f.value("format").toInt()), c.expected.fourcc);
        EXPECT_DOUBLE_EQ(f.value("fps").toDouble(), 30.0);
        EXPECT_EQ(booth.closeCamera(), 0);
    }
}

TEST_F(BoothFixture, FormatTheDriverSettlesOnIsTheCurrentOne)
{
    // The driver answers the MJPG request with YUY2 640×480 and a frame interval of 1001/30000 s.
    // The booth must report that format, with the rate as the inverted interval, 30000/1001 ≈
    // 29.97 fps, and fpsNum and fpsDen keeping the exact fraction.
    provider.camera.formats = { fakeFormat(kFourccMjpg, 1280, 720) };
    provider.camera.adjustFormat = true;
    provider.camera.adjustedTo = fakeFormat(kFourccYuy2, 640, 480);
    provider.camera.adjustedTo.intervalNum = 1001;
    provider.camera.adjustedTo.intervalDen = 30000;
    ASSERT_EQ(booth.openCamera(&front), 0);
    const QJsonObject f = currentFormat();
    EXPECT_EQ(f.value("width").toInt(), 640);
    EXPECT_EQ(uint32_t(f.value("format").toInt()), kFourccYuy2);
    EXPECT_NEAR(f.value("fps").toDouble(), 29.97, 0.001);
    EXPECT_EQ(f.value("fpsNum").toInt(), 30000);
    EXPECT_EQ(f.value("fpsDen").toInt(), 1001);
}

TEST_F(BoothFixture, OpenFailuresTable)
{
    // Each case breaks one step of opening. Busy at open and any buffer failure give -10, other
    // failures -1, and a refused format still opens with 0.
    const struct
    {
        const char *name;
        std::function<void(FakeVideoProvider &)> setUp;
        int expected;
    } cases[] = {
        { "no cameras", [](FakeVideoProvider &p) { p.devices.clear(); }, -1 },
        { "no camera with that path", [](FakeVideoProvider &p) { p.devices.erase(p.devices.begin()); }, -1 },
        { "device busy when opened", [](FakeVideoProvider &p) { p.camera.openResult = VideoResult::Busy; }, -10 },
        { "device fails to open", [](FakeVideoProvider &p) { p.camera.openResult = VideoResult::Failed; }, -1 },
        { "no capture formats", [](FakeVideoProvider &p) { p.camera.formats.clear(); }, -1 },
        { "buffers busy", [](FakeVideoProvider &p) { p.camera.prepareResult = VideoResult::Busy; }, -10 },
        { "buffers fail", [](FakeVideoProvider &p) { p.camera.prepareResult = VideoResult::Failed; }, -10 },
        { "format refused, device goes on",
            [](FakeVideoProvider &p) { p.camera.setFormatResult = VideoResult::Unsupported; }, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh provider and booth per case, so one case's failure cannot leak into the next.
        FakeVideoProvider p;
        p.camera.formats = { fakeFormat(kFourccMjpg, 1280, 720) };
        c.setUp(p);
        KsBooth b(&p);
        EXPECT_EQ(b.openCamera(&front), c.expected);
        if (c.expected != 0) {
            EXPECT_EQ(b.startCapture(), -1);
        }
        // Whatever an open left behind, closing clears it and a sound device opens again.
        b.closeCamera();
        // Restores the default device list and makes every step succeed before the reopen.
        p.devices = FakeVideoProvider().devices;
        p.camera.openResult = p.camera.prepareResult = p.camera.setFormatResult = VideoResult::Ok;
        p.camera.formats = { fakeFormat(kFourccMjpg, 1280, 720) };
        EXPECT_EQ(b.openCamera(&front), 0);
    }
}

TEST_F(BoothFixture, OperationsOutOfStateAnswerTheirCodes)
{
    // Before any open, the query and start fail with -1, while stop and close of nothing answer 1.
    provider.camera.formats = { fakeFormat(kFourccYuy2, 640, 480) };
    QJsonObject f;
    EXPECT_EQ(booth.getCurrentFormat(&f), -1);
    EXPECT_EQ(booth.startCapture(), -1);
    EXPECT_EQ(booth.stopCapture(), 1);
    EXPECT_EQ(booth.closeCamera(), 1);

    ASSERT_EQ(booth.openCamera(&front), 0);
    EXPECT_EQ(booth.openCamera(&front), -1); // a built graph stays
    EXPECT_FALSE(booth.isCapturing());
    EXPECT_EQ(booth.startCapture(), 0);
    EXPECT_TRUE(booth.isCapturing());
    // A second start while capturing is refused, and so is an open during capture.
    EXPECT_EQ(booth.startCapture(), -1);
    EXPECT_EQ(booth.openCamera(&front), -1);
    EXPECT_EQ(booth.stopCapture(), 0);
    EXPECT_FALSE(booth.isCapturing());
    EXPECT_EQ(booth.stopCapture(), 1);
    EXPECT_EQ(booth.startCapture(), 0);
    EXPECT_EQ(booth.closeCamera(), 0); // stops a running capture first
    EXPECT_FALSE(booth.isCapturing());
    // Closing also clears the sample callback the booth gave the fake camera.
    EXPECT_FALSE(provider.camera.onSample);
    EXPECT_EQ(booth.closeCamera(), 1);
}

TEST_F(BoothFixture, StartFailureStopsAndReportsMinusEleven)
{
    provider.camera.formats = { fakeFormat(kFourccYuy2, 640, 480) };
    // The fake refuses the stream start, so startCapture answers -11 and does not stay capturing.
    provider.camera.startResult = VideoResult::Busy;
    ASSERT_EQ(booth.openCamera(&front), 0);
    EXPECT_EQ(booth.startCapture(), -11);
    EXPECT_FALSE(booth.isCapturing());
}

TEST_F(BoothFixture, SamplesReachTheSinkOfTheBuild)
{
    struct Sink : IKsYUVDataCallBack
    {
        int calls = 0;
        int lastLength = 0;
        void onYUVData(const uchar *, int length) override
        {
            ++calls;
            lastLength = length;
        }
    } first, second;
    provider.camera.formats = { fakeFormat(kFourccYuy2, 640, 480) };
    booth.setYUVDataCallBack(&first);
    ASSERT_EQ(booth.openCamera(&front), 0);
    booth.setYUVDataCallBack(&second); // used by the next build only
    ASSERT_EQ(booth.startCapture(), 0);
    const uint8_t sample[8] = {};
    // onSample runs on this thread, so the counts can be checked at once; the sample's length
    // reaches the sink unchanged.
    provider.camera.onSample(sample, 8);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.lastLength, 8);
    EXPECT_EQ(second.calls, 0);
}

TEST_F(BoothFixture, CameraListsAndNameLookup)
{
    // An entry with an empty path is left out of both lists, which still hold the default two.
    provider.devices.push_back({ "No Path Camera", "" });
    QVector<KsCameraEntry> entries;
    ASSERT_EQ(booth.getCameraList(&entries), 2);
    EXPECT_EQ(entries[1].name, "Document Camera");
    EXPECT_EQ(entries[1].devicePath, "/dev/v4l/by-id/usb-Doc-video-index0");
    EXPECT_EQ(entries[1].index, 1);
    QStringList names;
    EXPECT_EQ(booth.getCameraList(&names), 2);
    EXPECT_EQ(names, QStringList({ "Front Camera", "Document Camera" }));

    // Patterns are regular expressions matched against names, and the first match opens, so ".*"
    // picks the front camera. No match and an invalid pattern both answer -3 and open nothing.
    const struct
    {
        QString pattern;
        int expected;
        const char *opened;
    } cases[] = {
        { "Doc", 0, "/dev/v4l/by-id/usb-Doc-video-index0" }, { ".*", 0, "/dev/v4l/by-id/usb-Front-video-index0" },
        { "^Camera", -3, "" }, { "([", -3, "" }, // not a valid pattern
    };
    provider.camera.formats = { fakeFormat(kFourccMjpg, 640, 480) };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        // Cleared so an empty value shows that nothing was opened.
        provider.openedPath.clear();
        EXPECT_EQ(booth.openCameraReadingProcAmp(&c.pattern), c.expected);
        EXPECT_EQ(provider.openedPath, QString(c.opened));
        booth.closeCamera();
    }
    // Lookup by path gives the device index, and 0 for an unknown path.
    EXPECT_EQ(booth.findDeviceByPath("/dev/v4l/by-id/usb-Doc-video-index0"), 1);
    EXPECT_EQ(booth.findDeviceByPath("/dev/video9"), 0);
    // With no devices the list answers -2 and comes back empty, and a name lookup gives -1.
    provider.devices.clear();
    EXPECT_EQ(booth.getCameraList(&entries), -2);
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_EQ(booth.findDeviceByName(".*"), -1);
}

TEST_F(BoothFixture, ListDuringAnOpenAnswersFromTheCache)
{
    QVector<KsCameraEntry> entries;
    ASSERT_EQ(booth.getCameraList(&entries), 2);
    provider.camera.formats = { fakeFormat(kFourccMjpg, 640, 480) };
    // blockFormats holds the fake inside its format query, pausing openCamera midway on the other
    // thread.
    provider.camera.blockFormats = true;
    std::thread opener([&] { EXPECT_EQ(booth.openCamera(&front), 0); });
    {
        std::unique_lock<std::mutex> lock(provider.camera.gate);
        // Waits until the opener is inside the query, so the listing below happens during the
        // open.
        provider.camera.gateChanged.wait(lock, [&] { return provider.camera.inFormats; });
    }
    provider.devices.push_back({ "Plugged Meanwhile", "/dev/video5" });
    // An unchanged listCalls and a count of 2 show the answer came from the cache, although the
    // provider now has three devices.
    const int callsBefore = provider.listCalls;
    QVector<KsCameraEntry> during;
    EXPECT_EQ(booth.getCameraList(&during), 2);
    EXPECT_EQ(provider.listCalls, callsBefore);
    {
        // Cleared under the gate mutex so the fake's wait cannot miss the change before the
        // notify.
        std::lock_guard<std::mutex> lock(provider.camera.gate);
        provider.camera.blockFormats = false;
    }
    provider.camera.gateChanged.notify_all();
    opener.join();
    // After the open, listing asks the provider again and sees the new camera.
    EXPECT_EQ(booth.getCameraList(&during), 3);
}

TEST_F(BoothFixture, PictureSettingsTable)
{
    // Each range starts with minimum, maximum, step and default. With readDefault the device
    // default is applied and the percent derived from it; otherwise the given percent is applied.
    const struct
    {
        const char *name;
        VideoControlRange range;
        int percent;
        bool readDefault;
        int expectedDeviceValue;
        int expectedPercent;
    } cases[] = {
        { "default below 1 counts from the minimum", { -64, 64, 1, 0, 0 }, 10, true, 0, 50 },
        { "default of 1 or more is taken over the range", { 10, 110, 1, 60, 0 }, 10, true, 60, 60 },
        { "single-value control", { 5, 5, 1, 5, 0 }, 10, true, 5, 0 },
        { "percent sets min + range x percent", { -64, 64, 1, 0, 0 }, 25, false, -32, 25 },
        { "percent on a single-value control", { 5, 5, 1, 5, 0 }, 80, false, 5, 80 },
    };
    provider.camera.formats = { fakeFormat(kFourccMjpg, 640, 480) };
    ASSERT_EQ(booth.openCamera(&front), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        provider.camera.ranges = { { VideoControl::Brightness, c.range } };
        provider.camera.controlWrites.clear();
        // A default below 1 gives (default − min) / range, 64 / 128 = 50%; one of 1 or more gives
        // default / range, 60 / 100 = 60%. A percent gives min + range × percent, −64 + 128 × 25%
        // = −32. A zero range keeps the single value and reports 0 from the default, or the stored
        // percent.
        EXPECT_EQ(booth.setBrightness(c.percent, c.readDefault), 0);
        EXPECT_EQ(booth.getBrightness(), c.expectedPercent);
        EXPECT_EQ(provider.camera.values[VideoControl::Brightness], c.expectedDeviceValue);
        // Controls the device lacks are left alone.
        for (const auto &w : provider.camera.controlWrites)
            EXPECT_EQ(w.first, VideoControl::Brightness);
    }
}

TEST_F(BoothFixture, PictureSettingsWithoutACameraAreOnlyStored)
{
    // With no camera open the percents are kept and read back, and nothing is written to the
    // device.
    EXPECT_EQ(booth.setContrast(70, false), 0);
    EXPECT_EQ(booth.setSaturation(30, false), 0);
    EXPECT_EQ(booth.getContrast(), 70);
    EXPECT_EQ(booth.getSaturation(), 30);
    EXPECT_TRUE(provider.camera.controlWrites.empty());
}

TEST(KsBoothInterface, AnswersItsInterfaceIdentifier)
{
    FakeVideoProvider provider;
    // Made with new and ended through release() on the interface, not deleted.
    KsBooth *booth = new KsBooth(&provider);
    // getObject gives the QObject side; qobject_cast must reach the same IKsBooth subobject as a
    // static cast, and qt_metacast must answer the interface identifier.
    IKsBooth *asInterface = qobject_cast<IKsBooth *>(booth->getObject());
    EXPECT_EQ(asInterface, static_cast<IKsBooth *>(booth));
    EXPECT_NE(booth->qt_metacast("com.zum.Vantry.IKsBooth/1.0"), nullptr);
    asInterface->release();
}
