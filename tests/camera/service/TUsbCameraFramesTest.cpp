/*
 * Tests TUsbCamera against a virtual camera set: which mode findNativeType picks, and how an
 * opened camera fills its shared frame block. The fixture writes a four-camera set file, points
 * XDG_RUNTIME_DIR and TAVO_VIRTUAL_CAMERA_SET at its own temporary folder, opens cameras in the
 * manager's order and stops and releases them in TearDown. Block opens, from the reader's side,
 * the shared memory and named semaphore a camera creates for an id. The frame tests ask for a
 * frame with signalReader, wait on the semaphore and then read width, height and pixels from the
 * block.
 */
#include "FramePattern.h"
#include "ScopedEnv.h"
#include "SharedNames.h"
#include "SystemVideoDevices.h"
#include "TNamedSemaphore.h"
#include "TSharedFrameBlock.h"
#include "TSharedTexture.h"
#include "TUsbCamera.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// The interval is num/den seconds per frame, so (1, 30) is 30 frames a second and (1001, 30000)
// about 29.97; the device fourcc is set equal to the stream fourcc.
VideoFormat mode(int width, int height, uint32_t fourcc, uint32_t intervalNum, uint32_t intervalDen)
{
    VideoFormat f;
    f.width = width;
    f.height = height;
    f.fourcc = fourcc;
    f.deviceFourcc = fourcc;
    f.intervalNum = intervalNum;
    f.intervalDen = intervalDen;
    return f;
}

constexpr uint32_t kH264 = FrameDecoder::kFourccH264;

// Cameras of a virtual set, each camera opened as the manager opens it, with a runtime folder
// of the test's own for the shared objects.
class SharedCameraFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile f(m_dir.filePath(QStringLiteral("cameras.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The "stalled" camera never delivers a frame, and "huge" has a mode larger than the frame
        // block can hold.
        f.write(R"({"cameras":[
            {"id":"yuy2","name":"Y","modes":[{"width":1920,"height":1080,"format":"YUY2"}]},
            {"id":"mjpg","name":"M","modes":[{"width":1280,"height":720,"format":"MJPG"}]},
            {"id":"huge","name":"H","modes":[{"width":4096,"height":4096,"format":"YUY2","rate":"5/1"}]},
            {"id":"stalled","name":"S","stalled":true,"modes":[{"width":640,"height":480,"format":"YUY2"}]}]})");
    }
    void TearDown() override
    {
        // Tests that release a camera themselves clear m_cameras first, so no camera is released
        // twice.
        for (IUSBCamera *camera : m_cameras) {
            camera->stopRead();
            camera->Release();
        }
    }

    IUSBCamera *open(const std::wstring &id)
    {
        IUSBCamera *camera = TUsbCamera::create(m_devices);
        // The camera goes into m_cameras before open is checked, so TearDown releases it even when
        // open fails.
        m_cameras.push_back(camera);
        camera->setDeviceManager(nullptr);
        camera->startRead();
        camera->makeSharedNames(id);
        EXPECT_EQ(camera->open(), UsbStatus::kOk);
        return camera;
    }
    static int64_t waitHandle(IUSBCamera *camera)
    {
        // Stays 0 when getSharedHandle never sets it within the 10 s wait, so callers assert a
        // nonzero result.
        int64_t handle = 0;
        QTest::qWaitFor(
            [&] {
                camera->getSharedHandle(&handle);
                return handle != 0;
            },
            10000);
        return handle;
    }

    QTemporaryDir m_dir;
    // m_dir is declared before both ScopedEnv members, so the variables point into a folder that
    // exists and are restored before the folder is removed.
    ScopedEnv m_runtime { "XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit() };
    ScopedEnv m_set { "TAVO_VIRTUAL_CAMERA_SET", QFile::encodeName(m_dir.filePath(QStringLiteral("cameras.json"))) };
    std::shared_ptr<SystemVideoDevices> m_devices = std::make_shared<SystemVideoDevices>();
    std::vector<IUSBCamera *> m_cameras;
};

struct Block
{
    SharedMemory memory;
    std::shared_ptr<TNamedSemaphore> semaphore;
    bool open(const std::wstring &id)
    {
        // The semaphore is opened first, and open is true only when both it and the memory exist;
        // after a camera is closed both fail.
        semaphore = TNamedSemaphore::open(SharedNames::semaphoreName(id));
        return memory.open(SharedNames::posixName(SharedNames::sharedMemName(id)), FrameBlock::kSize, true)
            && semaphore;
    }
    // Only valid after open has succeeded; before that memory has no data to cast.
    const TSharedFrameBlock &frame() const { return *reinterpret_cast<const TSharedFrameBlock *>(memory.data()); }
};

} // namespace

TEST(SharedCameraType, ChoosesLargestThenFastestThenUncompressed)
{
    const struct
    {
        const char *what;
        std::vector<VideoFormat> modes;
        int chosen;
    } cases[] = {
        { "YUY2 at 5 beats MJPG at 30", { mode(1920, 1080, kFourccMjpg, 1, 30), mode(1920, 1080, kFourccYuy2, 1, 5) },
            1 },
        { "4K beats 1080p", { mode(1920, 1080, kFourccYuy2, 1, 30), mode(3840, 2160, kFourccYuy2, 1, 5) }, 1 },
        { "the largest size even when only compressed",
            { mode(1920, 1080, kFourccYuy2, 1, 30), mode(3840, 2160, kFourccMjpg, 1, 30) }, 1 },
        { "equal rates keep device order",
            { mode(1920, 1080, kFourccNv12, 1, 30), mode(1920, 1080, kFourccYuy2, 1, 30) }, 0 },
        { "29.97 counts as 29", { mode(1920, 1080, kFourccNv12, 1001, 30000), mode(1920, 1080, kFourccYuy2, 1, 30) },
            1 },
        { "faster raw first", { mode(1920, 1080, kFourccYuy2, 1, 15), mode(1920, 1080, kFourccNv12, 1, 30) }, 1 },
        { "H.264 when nothing raw", { mode(1920, 1080, kH264, 1, 30), mode(1280, 720, kFourccYuy2, 1, 30) }, 0 },
        { "nothing it can read", { mode(1920, 1080, kFourccRgb24, 1, 30) }, -1 },
        { "no modes", {}, -1 },
    };
    // The cases show the order of choice: size first, then a raw format over a compressed one at
    // any rate, then the higher whole-number rate, with ties keeping device order. For example
    // 1001/30000 gives 29 frames a second, so the YUY2 mode at 30 wins; the 1080p H.264 mode beats
    // 720p YUY2 on size; RGB24 alone or no modes give -1.
    for (const auto &c : cases)
        EXPECT_EQ(TUsbCamera::findNativeType(c.modes), c.chosen) << c.what;
}

TEST_F(SharedCameraFrames, RequestsBeforeAFrameWriteNothing)
{
    IUSBCamera *camera = open(L"virtual:set:stalled");
    Block block;
    ASSERT_TRUE(block.open(L"virtual:set:stalled"));
    // Width 0 shows that opening the block does not fill it before a frame arrives.
    EXPECT_EQ(block.frame().width, 0);
    EXPECT_EQ(camera->signalReader(), UsbStatus::kOk);
    // The request is accepted, but the stalled camera has no frame, so the semaphore stays
    // unposted for 300 ms.
    EXPECT_FALSE(block.semaphore->wait(300));
    EXPECT_EQ(block.frame().width, 0);
    EXPECT_EQ(block.frame().height, 0);
    int64_t handle = -1;
    // Before any frame the call returns 1 and reports a handle of 0.
    EXPECT_EQ(camera->getSharedHandle(&handle), 1);
    EXPECT_EQ(handle, 0);
}

TEST_F(SharedCameraFrames, EachRequestWritesTheCurrentFrame)
{
    for (const std::wstring id : { L"virtual:set:yuy2", L"virtual:set:mjpg" }) {
        SCOPED_TRACE(QString::fromStdWString(id).toStdString());
        IUSBCamera *camera = open(id);
        ASSERT_NE(waitHandle(camera), 0);
        Block block;
        ASSERT_TRUE(block.open(id));
        uint32_t previous = 0;
        for (int i = 0; i < 3; ++i) {
            camera->signalReader();
            ASSERT_TRUE(block.semaphore->wait(2000));
            const TSharedFrameBlock &frame = block.frame();
            // The pixels are read at 3 bytes each, the size the huge camera's message uses for the
            // pixel area.
            const FramePattern::Packed picture { frame.pixels, frame.width, frame.height, 3, false };
            uint32_t counter = 0;
            ASSERT_TRUE(FramePattern::readCounter(picture, &counter));
            if (i > 0)
                EXPECT_GE(counter, previous);
            previous = counter;
            // MJPG loses a little colour on the way; a swapped order would be far off.
            EXPECT_LT(FramePattern::barRowDifference(picture, counter), 12.0);
        }
        const bool mjpg = id == L"virtual:set:mjpg";
        EXPECT_EQ(block.frame().width, mjpg ? 1280 : 1920);
        // The MJPG camera keeps MJPG as its stream format; its block still holds 3-byte pixels
        // that the same pattern reader checks.
        EXPECT_EQ(static_cast<TUsbCamera *>(camera)->streamFormat().fourcc, mjpg ? kFourccMjpg : kFourccYuy2);
        // Asked again until the camera has taken a new frame (a busy machine makes it late).
        uint32_t later = 0;
        QElapsedTimer asking;
        asking.start();
        do {
            QTest::qWait(20);
            camera->signalReader();
            ASSERT_TRUE(block.semaphore->wait(10000));
            const FramePattern::Packed picture { block.frame().pixels, block.frame().width, block.frame().height, 3,
                false };
            ASSERT_TRUE(FramePattern::readCounter(picture, &later));
        } while (later <= previous && asking.elapsed() < 10000);
        EXPECT_GT(later, previous) << "frames move on";
    }
}

TEST_F(SharedCameraFrames, TwoCamerasHaveTheirOwnObjects)
{
    IUSBCamera *a = open(L"virtual:set:yuy2");
    IUSBCamera *b = open(L"virtual:set:mjpg");
    const int64_t ha = waitHandle(a), hb = waitHandle(b);
    ASSERT_NE(ha, 0);
    ASSERT_NE(hb, 0);
    EXPECT_NE(ha, hb);
    Block blockA, blockB;
    ASSERT_TRUE(blockA.open(L"virtual:set:yuy2"));
    ASSERT_TRUE(blockB.open(L"virtual:set:mjpg"));
    b->signalReader();
    ASSERT_TRUE(blockB.semaphore->wait(2000));
    // Only b was asked, so a's semaphore stays unposted and a's block keeps width 0.
    EXPECT_FALSE(blockA.semaphore->wait(100)) << "a request on one camera signals only its semaphore";
    EXPECT_EQ(blockB.frame().width, 1280);
    EXPECT_EQ(blockA.frame().width, 0);
}

TEST_F(SharedCameraFrames, AFrameTooLargeForTheBlockIsSkipped)
{
    IUSBCamera *camera = open(L"virtual:set:huge");
    ASSERT_NE(waitHandle(camera), 0);
    Block block;
    ASSERT_TRUE(block.open(L"virtual:set:huge"));
    camera->signalReader();
    // 4096 x 4096 x 3 is 50,331,648 bytes; the frame is dropped without posting the semaphore and
    // the block stays empty.
    EXPECT_FALSE(block.semaphore->wait(1500)) << "4096 x 4096 x 3 bytes exceed the pixel area";
    EXPECT_EQ(block.frame().width, 0);
}

TEST_F(SharedCameraFrames, ClosedCameraRemovesItsObjects)
{
    IUSBCamera *camera = open(L"virtual:set:yuy2");
    const int64_t handle = waitHandle(camera);
    ASSERT_NE(handle, 0);
    camera->stopRead();
    camera->Release();
    // Cleared so TearDown does not stop and release the camera a second time.
    m_cameras.clear();
    Block block;
    EXPECT_FALSE(block.open(L"virtual:set:yuy2"));
    // The old handle no longer opens a texture once the camera is gone.
    EXPECT_FALSE(TSharedTexture::open(uint32_t(handle)));
}
