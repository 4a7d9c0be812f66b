/*
 * Unit tests for TUsbCamera through its IUSBCamera surface: interface queries and reference
 * counts, hardware-id matching, frame size and shared handle before open, and claiming a device
 * when opening a camera of a virtual set. Two cameras opened for the same id show that a device is
 * held by one object at a time until that object is released.
 */
#include "IVideoDeviceProvider.h"
#include "ScopedEnv.h"
#include "SystemVideoDevices.h"
#include "TUsbCamera.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

TEST(TUsbCamera, InterfaceQueriesAndReferenceCounts)
{
    IUSBCamera *camera = TUsbCamera::create(std::make_shared<SystemVideoDevices>());
    ASSERT_NE(camera, nullptr);
    // A non-null value lets the test see the failed query reset it to nullptr.
    void *object = reinterpret_cast<void *>(1);
    const UsbGuid other = { 1, 2, 3, { 4, 5, 6, 7, 8, 9, 10, 11 } };
    EXPECT_EQ(camera->QueryInterface(other, &object), UsbStatus::kNoInterface);
    EXPECT_EQ(object, nullptr);
    // A null out pointer is refused with kPointer even for a supported interface.
    EXPECT_EQ(camera->QueryInterface(kIidIUSBCamera, nullptr), UsbStatus::kPointer);
    EXPECT_EQ(camera->QueryInterface(kIidIUnknown, &object), UsbStatus::kOk);
    EXPECT_EQ(object, camera);
    // Creation gives a count of 1 and the successful query added one, so AddRef returns 3; three
    // Releases then bring it to 0.
    EXPECT_EQ(camera->AddRef(), 3u) << "created with one, the query added one";
    EXPECT_EQ(camera->Release(), 2u);
    EXPECT_EQ(camera->Release(), 1u);
    EXPECT_EQ(camera->Release(), 0u);
}

TEST(TUsbCamera, IdSizeAndHandleState)
{
    IUSBCamera *camera = TUsbCamera::create(std::make_shared<SystemVideoDevices>());
    camera->makeSharedNames(L"virtual:set:a");
    // Starts at -1 so each case must write the result.
    int is = -1;
    const struct
    {
        const wchar_t *id;
        int expected;
    } cases[] = { { L"virtual:set:a", 1 }, { L"virtual:set:b", 0 }, { L"", 0 }, { nullptr, 0 } };
    for (const auto &c : cases) {
        EXPECT_EQ(camera->isHardwareId(c.id, &is), UsbStatus::kOk);
        EXPECT_EQ(is, c.expected) << (c.id ? QString::fromWCharArray(c.id).toStdString() : "null");
    }
    int32_t w = -1, h = -1;
    // Both sizes are 0 until setFrameSize is called.
    camera->getFrameSize(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    camera->setFrameSize(1280, 720);
    camera->getFrameSize(&w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    int64_t handle = -1;
    // Without open and a frame, the call returns 1 and a handle of 0.
    EXPECT_EQ(camera->getSharedHandle(&handle), 1);
    EXPECT_EQ(handle, 0);
    camera->Release();
}

TEST(TUsbCamera, OpenFindsTheDeviceByItsLinkAndClaimsIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cameras.json"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"cameras":[{"id":"a","name":"A","modes":[{"width":1920,"height":1080,"format":"MJPG"}]}]})");
    f.close();
    ScopedEnv env("TAVO_VIRTUAL_CAMERA_SET", QFile::encodeName(file));
    const auto devices = std::make_shared<SystemVideoDevices>();

    IUSBCamera *missing = TUsbCamera::create(devices);
    missing->makeSharedNames(L"virtual:set:none");
    // An id not in the set file gives kNotFound.
    EXPECT_EQ(missing->open(), UsbStatus::kNotFound);
    missing->Release();

    IUSBCamera *first = TUsbCamera::create(devices), *second = TUsbCamera::create(devices);
    first->makeSharedNames(L"virtual:set:a");
    second->makeSharedNames(L"virtual:set:a");
    EXPECT_EQ(first->open(), UsbStatus::kOk);
    // Both objects share one SystemVideoDevices, and the claim is held by first until its Release
    // drops its count from 1 to 0.
    EXPECT_EQ(second->open(), UsbStatus::kDeviceBusy) << "the first holds the device";
    first->Release();
    EXPECT_EQ(second->open(), UsbStatus::kOk) << "released with its object";
    second->Release();
}
