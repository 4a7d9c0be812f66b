/*
 * Tests the single built-in virtual camera. It must be listed and opened only when
 * TAVO_VIRTUAL_CAMERA is exactly "1", and it must offer MJPG, YUY2 and BGR24 at 1280x720 and
 * 1920x1080, 30 per second. Streamed samples are gathered by SampleCollector, decoded to luma with
 * libyuv and read with VirtualCameraPattern::readCounter, so consecutive frames must count up by
 * one. Further tests cover pacing, exclusive ownership through prepare, control ranges, and that
 * the counter is not read from an upside-down picture.
 */
#include "VirtualCamera.h"
#include "SampleCollector.h"
#include "ScopedEnv.h"
#include "SystemVideoDevices.h"
#include "VirtualCameraPattern.h"

#include <gtest/gtest.h>
#include <libyuv/convert.h>

#include <chrono>

namespace {

// Matches only modes with an interval of exactly 1/30, that is, 30 frames per second.
bool hasFormat(const std::vector<VideoFormat> &formats, uint32_t fourcc, int w, int h)
{
    for (const VideoFormat &f : formats)
        if (f.fourcc == fourcc && f.width == w && f.height == h && f.intervalNum == 1 && f.intervalDen == 30)
            return true;
    return false;
}

// Decodes one sample of the given layout to a luma plane; false when the decoder refuses it.
bool decodeLuma(const VideoFormat &f, const std::vector<uint8_t> &s, std::vector<uint8_t> *y)
{
    // Chroma planes exist only so libyuv has somewhere to write them; only luma is handed back.
    const int w = f.width, h = f.height, cw = (w + 1) / 2, ch = (h + 1) / 2;
    y->assign(size_t(w) * h, 0);
    std::vector<uint8_t> u(size_t(cw) * ch), v(size_t(cw) * ch);
    int r = -1;
    // Raw layouts are decoded only when the sample has the exact size, 2 bytes per pixel for YUY2
    // and 3 for BGR24. For BGR24 a negative height tells libyuv the rows run bottom-up. Any other
    // layout or size leaves r at -1, so false is returned.
    if (f.fourcc == kFourccMjpg)
        r = libyuv::MJPGToI420(s.data(), s.size(), y->data(), w, u.data(), cw, v.data(), cw, w, h, w, h);
    else if (f.fourcc == kFourccYuy2 && s.size() == size_t(w) * h * 2)
        r = libyuv::YUY2ToI420(s.data(), w * 2, y->data(), w, u.data(), cw, v.data(), cw, w, h);
    else if (f.fourcc == kFourccBgr24 && s.size() == size_t(w) * h * 3)
        r = libyuv::RGB24ToI420(s.data(), w * 3, y->data(), w, u.data(), cw, v.data(), cw, w, f.topDown ? h : -h);
    return r == 0;
}

} // namespace

TEST(VirtualCameraListing, ListedOnlyWhenSwitchedOn)
{
    const struct
    {
        const char *value;
        bool listed;
    } cases[] = { { "1", true }, { "0", false }, { "", false }, { "yes", false } };
    // Only the value "1" switches the camera on; "0", an empty value and "yes" do not.
    for (const auto &c : cases) {
        ScopedEnv env("TAVO_VIRTUAL_CAMERA", c.value);
        SystemVideoDevices devices;
        bool found = false;
        for (const VideoDeviceInfo &d : devices.listDevices())
            found = found || (d.path == VirtualCamera::devicePath() && d.name == VirtualCamera::deviceName());
        EXPECT_EQ(found, c.listed) << "TAVO_VIRTUAL_CAMERA=" << c.value;

        std::unique_ptr<IVideoDevice> device;
        // Opening must agree with listing, so when the camera is not switched on its path is
        // refused as well.
        const VideoResult r = devices.open(VirtualCamera::devicePath(), &device);
        EXPECT_EQ(r == VideoResult::Ok, c.listed) << "TAVO_VIRTUAL_CAMERA=" << c.value;
    }
}

TEST(VirtualCameraFormats, OffersMotionJpegYuy2AndRgbAtHdSizes)
{
    VirtualCamera camera;
    std::vector<VideoFormat> formats;
    ASSERT_EQ(camera.formats(&formats), VideoResult::Ok);
    for (uint32_t fourcc : { kFourccMjpg, kFourccYuy2, kFourccBgr24 }) {
        EXPECT_TRUE(hasFormat(formats, fourcc, 1280, 720)) << fourcc;
        EXPECT_TRUE(hasFormat(formats, fourcc, 1920, 1080)) << fourcc;
    }
}

class VirtualCameraStreaming : public ::testing::TestWithParam<std::tuple<uint32_t, int, int>>
{
};

// Every format streams pictures whose counter runs on one by one and whose pattern moves.
TEST_P(VirtualCameraStreaming, DeliversCountedMovingFrames)
{
    const auto [fourcc, w, h] = GetParam();
    VirtualCamera camera;
    VideoFormat wanted;
    wanted.fourcc = wanted.deviceFourcc = fourcc;
    wanted.width = w;
    wanted.height = h;
    // Decoding below uses currentFormat rather than wanted, so fields the camera fills in itself,
    // such as topDown, are honoured.
    ASSERT_EQ(camera.setFormat(wanted), VideoResult::Ok);
    VideoFormat current;
    ASSERT_EQ(camera.currentFormat(&current), VideoResult::Ok);
    ASSERT_EQ(current.width, w);
    ASSERT_EQ(current.height, h);

    SampleCollector collector;
    ASSERT_EQ(camera.start([&](const uint8_t *d, int n) { collector.add(d, n); }, nullptr), VideoResult::Ok);
    // Four samples give three counter steps to check. stop runs before the assertion so that a
    // failed wait still ends the stream.
    const bool arrived = collector.waitFor(4);
    camera.stop();
    ASSERT_TRUE(arrived);

    const auto samples = collector.samples();
    std::vector<uint32_t> counters;
    std::vector<std::vector<uint8_t>> lumas;
    for (const auto &s : samples) {
        std::vector<uint8_t> y;
        ASSERT_TRUE(decodeLuma(current, s, &y));
        uint32_t counter = 0;
        ASSERT_TRUE(VirtualCameraPattern::readCounter(y.data(), w, w, h, &counter));
        counters.push_back(counter);
        lumas.push_back(std::move(y));
    }
    for (size_t i = 1; i < counters.size(); ++i)
        EXPECT_EQ(counters[i], counters[i - 1] + 1);
    // The part below the counter band moves from frame to frame.
    const size_t bandBytes = size_t(w) * size_t(std::max(4, w / 40) * 4);
    // The counter band is taken as four times max(4, w / 40) rows; at width 1280 that is 128 rows,
    // or 163840 bytes, skipped before comparing frames 0 and 1.
    EXPECT_FALSE(std::equal(lumas[0].begin() + bandBytes, lumas[0].end(), lumas[1].begin() + bandBytes));
}

// Each tuple is layout, width and height; 1920x1080 is streamed only as MJPG.
INSTANTIATE_TEST_SUITE_P(Formats, VirtualCameraStreaming,
    ::testing::Values(std::make_tuple(kFourccMjpg, 1280, 720), std::make_tuple(kFourccMjpg, 1920, 1080),
        std::make_tuple(kFourccYuy2, 1280, 720), std::make_tuple(kFourccBgr24, 1280, 720)));

TEST(VirtualCameraTiming, DeliversNoFasterThanItsFrameRate)
{
    VirtualCamera camera;
    SampleCollector collector;
    // The clock starts before start, so the elapsed time includes the wait for the first frame.
    // The bound is 9 * 1000 / 30 - 5 = 295 ms.
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(camera.start([&](const uint8_t *d, int n) { collector.add(d, n); }, nullptr), VideoResult::Ok);
    const bool arrived = collector.waitFor(10);
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    camera.stop();
    ASSERT_TRUE(arrived);
    // Ten frames at 30 per second span at least nine frame intervals.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 9 * 1000 / 30 - 5);
}

TEST(VirtualCameraOwnership, SecondHolderIsBusyUntilTheFirstIsGone)
{
    // Held in a unique_ptr so that reset can destroy it in the middle of the test and release the
    // camera.
    auto first = std::make_unique<VirtualCamera>();
    ASSERT_EQ(first->prepare(), VideoResult::Ok);
    VirtualCamera second;
    std::vector<VideoFormat> formats;
    // Listing formats works while the camera is held; setFormat, prepare and start are all refused
    // with Busy.
    second.formats(&formats);
    EXPECT_EQ(second.setFormat(formats.front()), VideoResult::Busy);
    EXPECT_EQ(second.prepare(), VideoResult::Busy);
    EXPECT_EQ(second.start([](const uint8_t *, int) {}, nullptr), VideoResult::Busy);
    first.reset();
    // Destroying the first holder frees the camera with no explicit release call.
    EXPECT_EQ(second.prepare(), VideoResult::Ok);
}

TEST(VirtualCameraControls, KeepValuesInsideTheirRange)
{
    VirtualCamera camera;
    for (VideoControl c : { VideoControl::Brightness, VideoControl::Contrast, VideoControl::Saturation }) {
        VideoControlRange range;
        ASSERT_EQ(camera.queryControl(c, &range), VideoResult::Ok);
        ASSERT_LT(range.minimum, range.maximum);
        int value = 0;
        // A fresh camera must report each control at its default value.
        camera.getControl(c, &value);
        EXPECT_EQ(value, range.defaultValue);
        EXPECT_EQ(camera.setControl(c, range.maximum), VideoResult::Ok);
        // One past the maximum is refused, and the stored value stays at the maximum.
        EXPECT_NE(camera.setControl(c, range.maximum + 1), VideoResult::Ok);
        camera.getControl(c, &value);
        EXPECT_EQ(value, range.maximum);
    }
}

TEST(VirtualCameraPatternCounter, UpsideDownPictureIsNotReadAsUpright)
{
    // Width and height are even, so halving gives the chroma sizes exactly.
    const int w = 640, h = 480, cw = w / 2, ch = h / 2;
    std::vector<uint8_t> y(size_t(w) * h), u(size_t(cw) * ch), v(size_t(cw) * ch);
    // Draws frames 0, 1, 12345 and the last value below kCounterModulo, and each must read back
    // unchanged.
    for (uint32_t frame : { 0u, 1u, 12345u, VirtualCameraPattern::kCounterModulo - 1 }) {
        VirtualCameraPattern::draw(y.data(), w, u.data(), cw, v.data(), cw, w, h, frame);
        uint32_t read = 0;
        ASSERT_TRUE(VirtualCameraPattern::readCounter(y.data(), w, w, h, &read));
        EXPECT_EQ(read, frame);
        std::vector<uint8_t> flipped(y.size());
        // Rows are only reversed top to bottom, not mirrored; the counter must still not be read
        // from the result.
        for (int row = 0; row < h; ++row)
            std::copy_n(y.begin() + size_t(row) * w, w, flipped.begin() + size_t(h - 1 - row) * w);
        EXPECT_FALSE(VirtualCameraPattern::readCounter(flipped.data(), w, w, h, &read)) << frame;
    }
}
