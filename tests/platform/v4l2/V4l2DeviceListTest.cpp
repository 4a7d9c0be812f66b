/*
 * Tests the V4L2 helpers against plain files and links in temporary directories. stablePath picks
 * a by-id link pointing at the node, or falls back to the node path. Listing skips files that
 * answer no capability query. Opening a path that is not a device fails without handing back a
 * device. V4l2PixelFormat maps V4L2 pixel codes to the booth's fourcc codes while keeping the
 * device code.
 */
#include "V4l2DeviceList.h"
#include "IVideoDevice.h"
#include "SystemVideoDevices.h"
#include "V4l2PixelFormat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <linux/videodev2.h>

namespace {

// If the open fails, the gtest ASSERT returns only from this helper, so the calling test carries
// on.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(V4l2StablePath, PrefersTheByIdLinkOfTheNode)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString dev = root.path() + "/dev", byId = root.path() + "/by-id";
    QDir().mkpath(dev);
    QDir().mkpath(byId);
    for (const char *n : { "video0", "video1", "video2" })
        touch(dev + "/" + n);
    // Each by-id link points at the node it names; video2 gets no link and so must come back
    // unchanged.
    ASSERT_TRUE(QFile::link(dev + "/video0", byId + "/usb-Maker_Cam_123-video-index0"));
    ASSERT_TRUE(QFile::link(dev + "/video1", byId + "/usb-Maker_Cam_123-video-index1"));
    ASSERT_TRUE(QFile::link(dev + "/missing", byId + "/usb-Gone-video-index0")); // dangling

    const struct
    {
        const char *node;
        QString expected;
    } cases[] = {
        { "video0", byId + "/usb-Maker_Cam_123-video-index0" }, { "video1", byId + "/usb-Maker_Cam_123-video-index1" },
        { "video2", dev + "/video2" }, // no link: the node itself
        { "video9", dev + "/video9" }, // absent node
    };
    for (const auto &c : cases)
        EXPECT_EQ(V4l2DeviceList::stablePath(dev + "/" + c.node, byId), c.expected) << c.node;
    // A by-id directory that does not exist makes stablePath fall back to the node path.
    EXPECT_EQ(V4l2DeviceList::stablePath(dev + "/video0", root.path() + "/no-such-dir"), dev + "/video0");
}

TEST(V4l2DeviceList, SkipsNodesThatAreNotCaptureDevices)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    touch(root.path() + "/video0"); // a plain file answers no capability query
    touch(root.path() + "/videoX");
    // Both directory arguments are the temporary root, which holds only plain files, so the list
    // must come back empty.
    EXPECT_TRUE(V4l2DeviceList::list(root.path(), root.path()).empty());
}

TEST(V4l2Device, OpeningAPathThatIsNoDeviceFails)
{
    SystemVideoDevices devices;
    std::unique_ptr<IVideoDevice> device;
    // A missing path must report NotFound, while a plain file only has to give some result other
    // than Ok. In both cases the out pointer stays empty.
    EXPECT_EQ(devices.open("/nonexistent/video7", &device), VideoResult::NotFound);
    EXPECT_FALSE(device);
    QTemporaryDir root;
    touch(root.path() + "/video0");
    EXPECT_NE(devices.open(root.path() + "/video0", &device), VideoResult::Ok);
    EXPECT_FALSE(device);
}

TEST(V4l2PixelFormat, HandsLayoutsToTheBoothInItsCodes)
{
    const struct
    {
        uint32_t pixelFormat;
        uint32_t fourcc;
    } cases[] = {
        { V4L2_PIX_FMT_MJPEG, kFourccMjpg },
        { V4L2_PIX_FMT_JPEG, kFourccMjpg },
        { V4L2_PIX_FMT_YUYV, kFourccYuy2 },
        { V4L2_PIX_FMT_BGR24, kFourccBgr24 },
        { V4L2_PIX_FMT_RGB24, kFourccRgb24 },
        { V4L2_PIX_FMT_NV12, V4L2_PIX_FMT_NV12 },
    };
    for (const auto &c : cases) {
        VideoFormat f;
        // topDown starts out false, so the check below proves that describe sets it.
        f.topDown = false;
        V4l2PixelFormat::describe(c.pixelFormat, &f);
        EXPECT_EQ(f.fourcc, c.fourcc) << std::hex << c.pixelFormat;
        // deviceFourcc keeps the V4L2 code even where fourcc is mapped to a different one; NV12
        // maps to itself.
        EXPECT_EQ(f.deviceFourcc, c.pixelFormat);
        EXPECT_TRUE(f.topDown); // V4L2 rows always run top-down
    }
}
