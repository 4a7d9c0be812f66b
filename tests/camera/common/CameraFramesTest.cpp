/*
 * Tests the pieces that carry camera frames between processes: hex names from camera ids, per-user
 * and per-session system object names, named shared memory, the frame semaphore, shared textures
 * opened by handle, and the texture copier's conversions and staging copies. The tests of named
 * objects run under the CameraFrames fixture, which points XDG_RUNTIME_DIR at a fresh temporary
 * folder so their names cannot meet another test's. Pictures come from FramePattern, and reading
 * each picture's counter back proves the right frame came through.
 */
#include "FramePattern.h"
#include "FrameResults.h"
#include "ScopedEnv.h"
#include "SharedMemory.h"
#include "SharedNames.h"
#include "TNamedSemaphore.h"
#include "TSharedTexture.h"
#include "TTextureCopier.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <unistd.h>

namespace {

// Each test in a runtime folder of its own, so its object names are apart from others'.
class CameraFrames : public ::testing::Test
{
protected:
    // Declared before m_runtime, so the folder exists when m_runtime is built from its path.
    QTemporaryDir m_dir;
    ScopedEnv m_runtime { "XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit() };
};

// The texture from yuy2Frame carries one reference that belongs to the caller; attach gives that
// reference to the returned TTextureRef.
TTextureRef adopt(TTexture2D *texture)
{
    TTextureRef ref;
    ref.attach(texture);
    return ref;
}

} // namespace

TEST(SharedNames, HexNamesOfCameraIds)
{
    // Each UTF-16 unit becomes lower-case hex. For example, L"AB" is the units 0x41 and 0x42,
    // which gives "4142", and é gives "e9" rather than its UTF-8 bytes.
    const struct
    {
        std::wstring id;
        std::string hex;
    } cases[] = {
        { L"AB", "4142" }, { std::wstring(1, wchar_t(0x00E9)), "e9" }, { std::wstring(1, wchar_t(0x4E2D)), "4e2d" },
        { L"\\\\?\\usb#vid_1", "5c5c3f5c757362237669645f31" },
        { std::wstring(1, wchar_t(0x1F600)), "d83dde00" }, // one code point, two UTF-16 units
    };
    for (const auto &c : cases)
        EXPECT_EQ(SharedNames::hexName(c.id), c.hex);
    EXPECT_EQ(SharedNames::sharedMemName(L"AB"), "4142.sharedmem");
    EXPECT_EQ(SharedNames::semaphoreName(L"AB"), "4142.sharedmem.rwlock");
}

TEST_F(CameraFrames, SystemNamesCarryUserAndSessionAndStayWithinTheLimit)
{
    // The name starts "/tusb-<uid>-" and ends with the given name. The part in between follows the
    // runtime folder, as the nested scope shows by getting another name.
    const std::string name = SharedNames::posixName("4142.sharedmem");
    EXPECT_EQ(name.rfind("/tusb-" + std::to_string(getuid()) + "-", 0), 0u) << name;
    EXPECT_NE(name.find("-4142.sharedmem"), std::string::npos);
    {
        ScopedEnv other("XDG_RUNTIME_DIR", "/run/user/other-session");
        EXPECT_NE(SharedNames::posixName("4142.sharedmem"), name) << "another login session, another name";
    }
    // A name of 400 characters is shortened to at most 250 characters, and two long names that
    // differ still give different results.
    const std::string longName = SharedNames::posixName(std::string(400, 'a'));
    EXPECT_LE(longName.size(), 250u);
    EXPECT_NE(longName, SharedNames::posixName(std::string(400, 'b')));
}

TEST_F(CameraFrames, SharedMemoryOfTheRightOwnerAndSizeOnly)
{
    // The first object stands for one left behind. A create takes it over only if the size is the
    // same, and then clears it to zero.
    const std::string name = SharedNames::posixName("block");
    SharedMemory stale;
    ASSERT_TRUE(stale.create(name, 4096));
    stale.data()[10] = 7;
    {
        SharedMemory again;
        EXPECT_FALSE(again.create(name, 8192)) << "an object of another size is not taken over";
        ASSERT_TRUE(again.create(name, 4096)) << "one of ours of the full size is";
        EXPECT_EQ(again.data()[10], 0) << "and cleared";
    }
    // Opening with the third argument true fails when more bytes are asked for than the object
    // holds. Closing the owner removes the name.
    SharedMemory owner;
    ASSERT_TRUE(owner.create(name, 4096));
    owner.data()[100] = 42;
    SharedMemory reader;
    EXPECT_FALSE(reader.open(name, 8192, true)) << "shorter than asked for";
    ASSERT_TRUE(reader.open(name, 4096, true));
    EXPECT_EQ(reader.data()[100], 42);
    owner.close();
    SharedMemory late;
    EXPECT_FALSE(late.open(name, 4096, true)) << "removed with its owner";
}

TEST_F(CameraFrames, FrameSemaphoreCountsToItsCapAndTimesOut)
{
    // The count starts at 0. After the one release has been consumed, kMaxCount releases succeed
    // and the next one fails.
    auto service = TNamedSemaphore::create("cam.sharedmem.rwlock");
    ASSERT_TRUE(service);
    auto client = TNamedSemaphore::open("cam.sharedmem.rwlock");
    ASSERT_TRUE(client);
    EXPECT_FALSE(client->wait(20)) << "nothing released yet";
    EXPECT_TRUE(service->release());
    EXPECT_TRUE(client->wait(20));
    for (int i = 0; i < TNamedSemaphore::kMaxCount; ++i)
        ASSERT_TRUE(service->release());
    EXPECT_FALSE(service->release()) << "the count stops at 1000";

    // A create while the old semaphore is still held gives a new one that starts at 0.
    auto fresh = TNamedSemaphore::create("cam.sharedmem.rwlock");
    ASSERT_TRUE(fresh) << "a stale semaphore of the name is replaced";
    auto client2 = TNamedSemaphore::open("cam.sharedmem.rwlock");
    ASSERT_TRUE(client2);
    EXPECT_FALSE(client2->wait(10)) << "the new one starts at 0";
    EXPECT_FALSE(TNamedSemaphore::open("no.such.rwlock"));
}

TEST_F(CameraFrames, SharedFramesHaveOwnHandlesAndReadBack)
{
    // Two copies of one frame each get their own nonzero handle below 0x80000000. Reading through
    // a handle gives the source's exact bytes.
    TTextureRef frame = adopt(FramePattern::yuy2Frame(640, 480, 77));
    std::unique_ptr<TSharedTexture> first, second;
    TTextureCopier copier;
    ASSERT_EQ(copier.copyToShared(frame.get(), first), FrameResult::kOk);
    ASSERT_EQ(copier.copyToShared(frame.get(), second), FrameResult::kOk);
    EXPECT_NE(first->handle(), 0u);
    EXPECT_LT(first->handle(), 0x80000000u);
    EXPECT_NE(first->handle(), second->handle());

    auto view = TSharedTexture::open(first->handle());
    ASSERT_TRUE(view);
    TTextureRef copy;
    ASSERT_TRUE(view->read(copy));
    ASSERT_EQ(copy->byteSize(), frame->byteSize());
    EXPECT_EQ(std::memcmp(copy->data(), frame->data(), frame->byteSize()), 0);

    // Another size: the shared frame is dropped, and the next copy makes one with a new handle.
    const uint32_t oldHandle = first->handle();
    TTextureRef bigger = adopt(FramePattern::yuy2Frame(1280, 720, 78));
    // The existing 640x480 shared texture does not fit a 1280x720 frame, so the call returns
    // kNotFound and resets first. The retry then makes a new texture.
    EXPECT_EQ(copier.copyToShared(bigger.get(), first), FrameResult::kNotFound);
    EXPECT_FALSE(first);
    ASSERT_EQ(copier.copyToShared(bigger.get(), first), FrameResult::kOk);
    EXPECT_NE(first->handle(), oldHandle);
    EXPECT_FALSE(TSharedTexture::open(oldHandle)) << "the old frame is gone for new readers";
    TTextureRef old;
    EXPECT_TRUE(view->read(old)) << "a reader keeps its mapping";
}

TEST(TextureCopier, ResultsBeforeAndAroundConversion)
{
    // Before setOutput, convert returns 0x80070490. With output format 2 it returns 0xC00D6D76. In
    // both cases out stays empty.
    TTextureCopier copier;
    TTextureRef frame = adopt(FramePattern::yuy2Frame(640, 480, 5));
    TTextureRef out;
    EXPECT_EQ(copier.convert(frame.get(), 0, out), int32_t(0x80070490)) << "no output set";
    EXPECT_FALSE(out) << "nothing made";
    EXPECT_EQ(copier.convert(nullptr, 0, out), FrameResult::kPointer);
    copier.setOutput(640, 480, 2);
    EXPECT_EQ(copier.convert(frame.get(), 0, out), int32_t(0xC00D6D76)) << "a format it cannot write";
    EXPECT_FALSE(out);
}

TEST(TextureCopier, ConvertsToEachFormatAndSize)
{
    // For each case a new copier converts 640x480 and 1280x960 inputs. The counter, inputWidth + 3
    // (643 for the 640 input), is read back from the output, and rgbOrder marks the kR8G8B8A8 case
    // as red first.
    const struct
    {
        int format;
        bool rgbOrder;
        int width, height;
    } cases[] = {
        { TextureFormat::kB8G8R8X8, false, 640, 480 }, { TextureFormat::kB8G8R8A8, false, 640, 480 },
        { TextureFormat::kR8G8B8A8, true, 640, 480 }, { TextureFormat::kB8G8R8X8, false, 960, 720 }, // scaled up by 3/2
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.format << " " << c.width << "x" << c.height);
        TTextureCopier copier;
        copier.setOutput(c.width, c.height, c.format);
        // Inputs of two sizes through one copier: each is taken at its own size.
        for (const int inputWidth : { 640, 1280 }) {
            const uint32_t counter = uint32_t(inputWidth) + 3;
            TTextureRef frame = adopt(FramePattern::yuy2Frame(inputWidth, inputWidth * 3 / 4, counter));
            TTextureRef out;
            ASSERT_EQ(copier.convert(frame.get(), 0, out), FrameResult::kOk);
            ASSERT_EQ(out->width(), c.width);
            ASSERT_EQ(out->height(), c.height);
            const FramePattern::Packed picture { out->data(), c.width, c.height, 4, c.rgbOrder };
            uint32_t read = 0;
            ASSERT_TRUE(FramePattern::readCounter(picture, &read));
            EXPECT_EQ(read, counter);
            // Bars are compared only when no scaling took place, for example 640 in and 640 out,
            // because the reference is drawn at the output size.
            if (inputWidth == c.width)
                EXPECT_LT(FramePattern::barRowDifference(picture, counter), 6.0);
        }
    }
}

TEST(TextureCopier, StagingOfAnotherSizeFailsOnceThenWorks)
{
    // The staging texture is kept between calls. A copy of another size fails once and drops it,
    // and the next copy makes one of the new size.
    TTextureCopier copier;
    TTextureRef big = adopt(FramePattern::yuy2Frame(1920, 1080, 1));
    TTextureRef small = adopt(FramePattern::yuy2Frame(1280, 720, 2));
    TTextureRef staging;
    ASSERT_EQ(copier.copyToStaging(big.get(), staging), FrameResult::kOk);
    EXPECT_TRUE(staging->desc().staging);
    EXPECT_EQ(copier.copyToStaging(small.get(), staging), int32_t(0x80070490));
    EXPECT_FALSE(staging);
    ASSERT_EQ(copier.copyToStaging(small.get(), staging), FrameResult::kOk);
    EXPECT_EQ(staging->width(), 1280);
    EXPECT_EQ(std::memcmp(staging->data(), small->data(), small->byteSize()), 0);
}
