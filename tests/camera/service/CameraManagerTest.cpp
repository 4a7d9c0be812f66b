/*
 * Tests TUsbSharedHelper over SystemVideoDevices. The devices come from a JSON file of virtual
 * cameras, named by TAVO_VIRTUAL_CAMERA_SET. The fixture attaches cameras a and b, and tests call
 * plug again to change which cameras are attached. Together they cover counted opens and closes,
 * the empty-id rule, frame size properties, operations that need an open camera, forced closes and
 * the camera list.
 */
#include "ScopedEnv.h"
#include "SystemVideoDevices.h"
#include "TUsbSharedHelper.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Every camera gets one mode: 1920x1080 YUY2 at 30/1.
const QByteArray kMode = R"("modes":[{"width":1920,"height":1080,"format":"YUY2","rate":"30/1"}])";

// The manager on two virtual cameras, "virtual:set:a" and "virtual:set:b".
class CameraManager : public ::testing::Test
{
protected:
    // The variables are set in the initializer list, and m_dir is declared first so its path
    // exists. The file is written and the manager made only afterwards.
    CameraManager()
        : m_setEnv("TAVO_VIRTUAL_CAMERA_SET", QFile::encodeName(m_dir.filePath(QStringLiteral("cameras.json"))))
        , m_builtInEnv("TAVO_VIRTUAL_CAMERA", "0")
    {
        plug({ "a", "b" });
        manager = std::make_unique<TUsbSharedHelper>(std::make_shared<SystemVideoDevices>());
    }

    // Writes {"cameras":[...]} with one object per id, the id also serving as the name. For
    // example, plug({}) writes {"cameras":[]}, which leaves no camera attached. Truncate replaces
    // the earlier list.
    void plug(const std::vector<const char *> &ids)
    {
        QByteArray list;
        for (const char *id : ids)
            list += QByteArray(list.isEmpty() ? "" : ",") + "{\"id\":\"" + id + "\",\"name\":\"" + id + "\"," + kMode
                + "}";
        QFile f(m_dir.filePath(QStringLiteral("cameras.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{\"cameras\":[" + list + "]}");
    }

    QTemporaryDir m_dir;
    ScopedEnv m_setEnv;
    ScopedEnv m_builtInEnv;
    std::unique_ptr<TUsbSharedHelper> manager;
    // The manager reports a camera's id as "virtual:set:" followed by its id in the file.
    const std::wstring a = L"virtual:set:a", b = L"virtual:set:b";
};

} // namespace

// Each open adds a reference, so a camera opened twice stays open after one close, and a third
// close finds nothing.
TEST_F(CameraManager, ReferencesKeepACameraOpenUntilTheLastClose)
{
    std::wstring id;
    ASSERT_TRUE(manager->openCamera(a, id));
    EXPECT_EQ(id, a);
    ASSERT_TRUE(manager->openCamera(a, id));
    EXPECT_EQ(manager->cameraCount(), 1u);
    EXPECT_TRUE(manager->closeCamera(a));
    EXPECT_TRUE(manager->isCameraOpened(a));
    EXPECT_TRUE(manager->closeCamera(a));
    EXPECT_FALSE(manager->isCameraOpened(a));
    EXPECT_FALSE(manager->closeCamera(a)) << "nothing left to close";

    // Closed means the device is free again: a new open claims it anew.
    ASSERT_TRUE(manager->openCamera(a, id));
    EXPECT_TRUE(manager->closeCamera(a));
}

TEST_F(CameraManager, EmptyHardwareIdOpensTheFirstDeviceOrSharesTheSmallestOpenId)
{
    // With cameras open, the empty id shares the smallest open id, which is a even though b opened
    // first. With none open it opens the first device. With no devices it fails and leaves id as
    // it was.
    std::wstring id = L"untouched";
    ASSERT_TRUE(manager->openCamera(b, id));
    ASSERT_TRUE(manager->openCamera(a, id));
    ASSERT_TRUE(manager->openCamera(L"", id));
    EXPECT_EQ(id, a) << "the smaller camera id is shared";
    EXPECT_TRUE(manager->closeCamera(a));
    EXPECT_TRUE(manager->isCameraOpened(a)) << "the shared open took a reference";
    manager->closeCamera(a);
    manager->closeCamera(b);
    EXPECT_EQ(manager->cameraCount(), 0u);

    ASSERT_TRUE(manager->openCamera(L"", id));
    EXPECT_EQ(id, a) << "the first device";
    manager->closeCamera(a);

    plug({});
    id = L"untouched";
    EXPECT_FALSE(manager->openCamera(L"", id));
    EXPECT_EQ(id, L"untouched");
}

TEST_F(CameraManager, OpeningAnUnattachedIdChangesNothing)
{
    std::wstring id;
    ASSERT_TRUE(manager->openCamera(a, id));
    id = L"untouched";
    EXPECT_FALSE(manager->openCamera(L"virtual:set:none", id));
    EXPECT_EQ(id, L"untouched");
    EXPECT_EQ(manager->cameraCount(), 1u);
    EXPECT_FALSE(manager->isCameraOpened(L"virtual:set:none"));
}

TEST_F(CameraManager, FrameSizeIsSetOncePerOpen)
{
    std::wstring id;
    ASSERT_TRUE(manager->openCamera(a, id));
    double v = -1;
    EXPECT_TRUE(manager->getCameraProperty(a, 3, &v));
    EXPECT_EQ(v, 0.0);

    // Property 3 takes 1280.9 as 1280 and property 4 takes 720. A second set of either fails.
    // Setting property 5 succeeds, while properties 6 and 2 fail.
    const struct
    {
        long property;
        double value;
        bool result;
    } steps[] = { { 3, 1280.9, true }, { 4, 720, true }, { 3, 640, false }, { 4, 480, false }, { 5, 1, true },
        { 6, 1, false }, { 2, 1, false } };
    for (const auto &s : steps)
        EXPECT_EQ(manager->setCameraProperty(a, s.property, s.value), s.result) << s.property << " = " << s.value;

    EXPECT_TRUE(manager->getCameraProperty(a, 3, &v));
    EXPECT_EQ(v, 1280.0);
    EXPECT_TRUE(manager->getCameraProperty(a, 4, &v));
    EXPECT_EQ(v, 720.0);
    v = 12.5;
    EXPECT_TRUE(manager->getCameraProperty(a, 5, &v));
    EXPECT_EQ(v, 12.5) << "property 5 writes nothing";
    EXPECT_FALSE(manager->getCameraProperty(a, 6, &v));
    EXPECT_FALSE(manager->getCameraProperty(b, 3, &v)) << "not open";
    EXPECT_FALSE(manager->setCameraProperty(b, 3, 1.0));

    // The size belongs to the open camera: a new open starts at 0 x 0.
    manager->closeCamera(a);
    ASSERT_TRUE(manager->openCamera(a, id));
    // The reopen starts unset. 1e300 is accepted by the set, yet property 3 still reads 0.
    EXPECT_TRUE(manager->setCameraProperty(a, 3, 1e300)) << "an absurd value is no crash";
    EXPECT_TRUE(manager->getCameraProperty(a, 3, &v));
    EXPECT_EQ(v, 0.0);
}

TEST_F(CameraManager, OtherOperationsNeedAnOpenCamera)
{
    std::wstring id;
    // The value 7 shows that a failing readHandle leaves the handle alone, while an open camera
    // writes 0 into it.
    int64_t handle = 7;
    EXPECT_FALSE(manager->readCamera(a));
    EXPECT_FALSE(manager->readHandle(a, &handle));
    EXPECT_EQ(handle, 7);
    EXPECT_FALSE(manager->openCameraGetHandle(a, id, &handle)) << "composed by the service, not the manager";
    ASSERT_TRUE(manager->openCamera(a, id));
    EXPECT_TRUE(manager->readCamera(a));
    EXPECT_TRUE(manager->readHandle(a, &handle));
    EXPECT_EQ(handle, 0) << "no frame handed over yet";
}

TEST_F(CameraManager, ForcedClosesReleaseEveryReference)
{
    std::wstring id;
    // a holds two references and b one. Once b leaves the file, only b is closed and reported, and
    // releaseCamera then closes a regardless of its count.
    ASSERT_TRUE(manager->openCamera(a, id));
    ASSERT_TRUE(manager->openCamera(a, id));
    ASSERT_TRUE(manager->openCamera(b, id));

    plug({ "a" });
    EXPECT_EQ(manager->closeGoneCameras(), std::vector<std::wstring> { b });
    EXPECT_TRUE(manager->isCameraOpened(a)) << "only the unplugged camera closes";
    EXPECT_FALSE(manager->isCameraOpened(b));

    EXPECT_TRUE(manager->releaseCamera(a));
    EXPECT_FALSE(manager->isCameraOpened(a)) << "released whatever its count";
    EXPECT_FALSE(manager->releaseCamera(a)) << "a released camera is not found again";
    // The device was let go: it opens again.
    EXPECT_TRUE(manager->openCamera(a, id));
}

TEST_F(CameraManager, CameraListNeedsACamera)
{
    // With cameras attached, the list is in toJson's layout and names b. With no devices the call
    // fails and leaves list unchanged.
    std::wstring list;
    ASSERT_TRUE(manager->enumCameras(list));
    EXPECT_NE(list.find(L"\"hardwareId\" : \"virtual:set:b\""), std::wstring::npos);
    plug({});
    list = L"untouched";
    EXPECT_FALSE(manager->enumCameras(list));
    EXPECT_EQ(list, L"untouched");
}
