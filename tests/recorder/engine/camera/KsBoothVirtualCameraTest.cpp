/*
 * Runs KsBooth against the built-in virtual camera, which is listed only when TAVO_VIRTUAL_CAMERA
 * is 1. A CountingSink, installed as the YUV callback before openCamera, converts each sample back
 * through the same booth on the streaming thread and records the frame counter read from the
 * picture. From those counters the tests check that MJPG frames arrive at the requested size in
 * unbroken order. Further tests show that only one booth can hold the device and that it is hidden
 * without the switch.
 */
#include "IKsYUVDataCallBack.h"
#include "KsBooth.h"
#include "ScopedEnv.h"
#include "VirtualCamera.h"
#include "VirtualCameraPattern.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Converts every sample through the booth on the streaming thread, as the video module does,
// and reads the frame counter back.
class CountingSink : public IKsYUVDataCallBack
{
public:
    IKsBooth *booth = nullptr;
    int width = 0, height = 0;

    // A frame counts only if conversion returns the I420 size, width × height × 3/2 (1382400 for
    // 1280×720), and the counter can be read from the luma plane; otherwise -1 is recorded.
    void onYUVData(const uchar *data, int length) override
    {
        std::vector<uint8_t> out(size_t(width) * height * 2);
        const int r = booth->convertFrameRaw(data, &length, out.data());
        uint32_t counter = 0;
        const bool read = r == width * height * 3 / 2
            && VirtualCameraPattern::readCounter(out.data(), width, width, height, &counter);
        // The mutex is needed because this runs on the streaming thread while the test thread
        // reads the results.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back(read ? int64_t(counter) : -1);
        m_changed.notify_all();
    }
    // Waits up to 20 seconds for at least n results; false means the wait timed out.
    bool waitFor(size_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_results.size() >= n; });
    }
    std::vector<int64_t> results()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_results;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int64_t> m_results;
};

// Returns the listed entry with the virtual camera's path, or an empty entry when none is listed.
KsCameraEntry virtualEntry(KsBooth &booth)
{
    QVector<KsCameraEntry> entries;
    booth.getCameraList(&entries);
    for (const KsCameraEntry &e : entries)
        if (e.devicePath == VirtualCamera::devicePath())
            return e;
    return {};
}

} // namespace

TEST(KsBoothVirtualCamera, StreamsMotionJpegAtTheRequestedWidth)
{
    ScopedEnv env("TAVO_VIRTUAL_CAMERA", "1");
    const struct
    {
        int width, height;
    } cases[] = { { 1280, 720 }, { 1920, 1080 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        KsBooth booth;
        const KsCameraEntry entry = virtualEntry(booth);
        ASSERT_EQ(entry.devicePath, VirtualCamera::devicePath());
        CountingSink sink;
        sink.booth = &booth;
        sink.width = c.width;
        sink.height = c.height;
        booth.setYUVDataCallBack(&sink);
        booth.setRequestedFormat(c.width, c.height);
        ASSERT_EQ(booth.openCamera(&entry), 0);
        QJsonObject f;
        ASSERT_EQ(booth.getCurrentFormat(&f), 0);
        EXPECT_EQ(f.value("width").toInt(), c.width);
        EXPECT_EQ(f.value("height").toInt(), c.height);
        EXPECT_EQ(uint32_t(f.value("format").toInt()), kFourccMjpg);
        EXPECT_DOUBLE_EQ(f.value("fps").toDouble(), 30.0);

        ASSERT_EQ(booth.startCapture(), 0);
        const bool arrived = sink.waitFor(5);
        // Stopped before asserting, so a timeout cannot return while the stream still calls the
        // sink on this stack.
        EXPECT_EQ(booth.stopCapture(), 0);
        ASSERT_TRUE(arrived);
        const std::vector<int64_t> results = sink.results();
        // Each counter must be one more than the last, so no frame failed, was dropped or
        // repeated.
        for (size_t i = 0; i < results.size(); ++i) {
            ASSERT_GE(results[i], 0) << "frame " << i << " did not convert";
            if (i) {
                EXPECT_EQ(results[i], results[i - 1] + 1);
            }
        }
        EXPECT_EQ(booth.closeCamera(), 0);
    }
}

TEST(KsBoothVirtualCamera, SecondBoothFindsTheCameraBusy)
{
    ScopedEnv env("TAVO_VIRTUAL_CAMERA", "1");
    KsBooth first, second;
    const KsCameraEntry entry = virtualEntry(first);
    ASSERT_EQ(entry.devicePath, VirtualCamera::devicePath());
    ASSERT_EQ(first.openCamera(&entry), 0);
    ASSERT_EQ(first.startCapture(), 0);
    // While the first booth streams, the second's open answers -10.
    EXPECT_EQ(second.openCamera(&entry), -10);
    second.closeCamera();
    first.closeCamera();
    EXPECT_EQ(second.openCamera(&entry), 0);
}

TEST(KsBoothVirtualCamera, NotListedWithoutTheSwitch)
{
    ScopedEnv env("TAVO_VIRTUAL_CAMERA", "0");
    KsBooth booth;
    EXPECT_TRUE(virtualEntry(booth).devicePath.isEmpty());
    KsCameraEntry entry { VirtualCamera::deviceName(), VirtualCamera::devicePath(), 0 };
    EXPECT_EQ(booth.openCamera(&entry), -1);
}
