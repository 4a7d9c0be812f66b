/*
 * Tests how TCaptureFactory picks and loads capture back ends as shared libraries from its library
 * folder. A version rule decides whether sharing applies, and an unsupported type returns nothing
 * before any library is opened. Each shared-type request gets its own object. Direct loadLibrary
 * calls cover a missing folder, file or entry point, and the plain back end's object must fail
 * every call without touching the caller's memory.
 */
#include "TCaptureFactory.h"
#include "TSharedFrameBlock.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <dlfcn.h>
#include <vector>

namespace {

// RTLD_NOLOAD only finds a library already in the process and never loads one, so this reports
// whether the factory has loaded the file.
bool loaded(const char *fileName)
{
    void *handle = dlopen((TCaptureFactory::libraryFolder() + "/" + fileName).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle); // only the reference this check took
    return true;
}

} // namespace

TEST(TCaptureFactory, VersionRule)
{
    const struct
    {
        unsigned major, minor;
        bool sharing;
    } cases[] = { { 6, 2, false }, { 6, 3, true }, { 10, 0, true }, { 6, 1, false }, { 5, 9, false }, { 7, 0, true } };
    for (const auto &c : cases)
        EXPECT_EQ(TCaptureFactory::judgeVersion(c.major, c.minor), c.sharing) << c.major << "." << c.minor;
}

// Runs first in its own process: the type check comes before any library is loaded.
TEST(TCaptureFactory, OtherTypesLoadNothing)
{
    ASSERT_FALSE(TCaptureFactory::libraryFolder().empty());
    // An unsupported type yields no object, and the next line checks that the sharing back end was
    // not opened.
    EXPECT_FALSE(TCaptureFactory().newTCapture(TCaptureType(1)));
    EXPECT_FALSE(loaded(TCaptureFactory::kSharingBackEnd));
}

TEST(TCaptureFactory, GivesSharingObjectsApart)
{
    TCaptureFactory factory;
    std::shared_ptr<TCapture> first = factory.newTCapture(TCaptureType_USBShared);
    std::shared_ptr<TCapture> second = factory.newTCapture(TCaptureType_USBShared);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(loaded(TCaptureFactory::kSharingBackEnd));
    // Destroying one object must not break the other.
    first.reset();
    EXPECT_FALSE(second->isCameraOpened()) << "the other one is still usable";
}

TEST(TCaptureFactory, MissingBackEndOrEntryGivesNothing)
{
    QTemporaryDir empty;
    // The empty folder has no back end file.
    EXPECT_EQ(TCaptureFactory::loadLibrary(
                  empty.path().toStdString(), TCaptureFactory::kSharingBackEnd, TCaptureType_USBShared),
        nullptr);
    // A library without the entry: the factory's own.
    EXPECT_EQ(TCaptureFactory::loadLibrary(
                  TCaptureFactory::libraryFolder(), "libTCaptureInterface.so", TCaptureType_USBShared),
        nullptr);
    // An empty folder path gives nothing either.
    EXPECT_EQ(TCaptureFactory::loadLibrary("", TCaptureFactory::kSharingBackEnd, TCaptureType_USBShared), nullptr);
}

TEST(TCaptureWin7, EveryOperationFailsAndLeavesCallerMemory)
{
    std::unique_ptr<TCapture> capture(TCaptureFactory::loadLibrary(
        TCaptureFactory::libraryFolder(), TCaptureFactory::kPlainBackEnd, TCaptureType_USBShared));
    ASSERT_TRUE(capture);
    // The plain back end also refuses a type other than TCaptureType_USBShared.
    EXPECT_EQ(
        TCaptureFactory::loadLibrary(TCaptureFactory::libraryFolder(), TCaptureFactory::kPlainBackEnd, TCaptureType(1)),
        nullptr);

    std::string text = "kept";
    EXPECT_FALSE(capture->enumCamera(text));
    EXPECT_FALSE(capture->downloadCameraList(text));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(capture->openCamera("virtual:tavo-camera-0"));
    // The calls that return an int report failure here as 1.
    EXPECT_EQ(capture->openCameraGetHandle("virtual:tavo-camera-0", 640, 480), 1);
    EXPECT_FALSE(capture->isCameraOpened());
    capture->closeCamera();
    EXPECT_FALSE(capture->setCameraProperty(3, 640));
    EXPECT_EQ(capture->getCameraProperty(3), 0.0);

    // Filled with 0xA5 so that any write by the read calls shows in the final comparison.
    std::vector<uint8_t> block(FrameBlock::kSize, 0xA5);
    // A marker pointer value that readTexture must leave as it is.
    TTexture2D *texture = reinterpret_cast<TTexture2D *>(0x1234);
    EXPECT_FALSE(capture->readFrame(block.data()));
    EXPECT_EQ(capture->readImage(block.data(), 88), 1);
    EXPECT_EQ(capture->readTexture(&texture, 1, 88), 1);
    EXPECT_EQ(texture, reinterpret_cast<TTexture2D *>(0x1234));
    const std::vector<uint8_t> untouched(FrameBlock::kSize, 0xA5);
    EXPECT_TRUE(block == untouched);
}
