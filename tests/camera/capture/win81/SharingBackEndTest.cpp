/*
 * Drives the sharing back end TCaputure_USBSharedImp against FakeSharingService and checks three
 * things: its return codes, the bytes it writes into a frame block, and which requests reach the
 * service. The fixture builds the back end lazily. A test sets the fake's fields first and resets
 * m_capture to start over on the same fake. share() makes real shared textures of a counter
 * pattern, and each read is checked by decoding that counter back out of the block or texture.
 * Tests that take the service away check when the back end calls its start callback and opens
 * again.
 */
#include "FakeSharingService.h"
#include "FramePattern.h"
#include "FrameResults.h"
#include "ScopedEnv.h"
#include "TCaputure_USBSharedImp.h"
#include "TSharedFrameBlock.h"
#include "TSharedTexture.h"
#include "TTextureCopier.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The back end on a scripted service, with shared frames of the test's own making.
class SharingBackEnd : public ::testing::Test
{
protected:
    // Built on first call, so fake fields set before it are in place at construction. The start
    // callback counts each call in m_starts and reports success, and the camera list path lies in
    // the temporary directory.
    TCaputure_USBSharedImp &capture()
    {
        if (!m_capture)
            m_capture = std::make_unique<TCaputure_USBSharedImp>(
                m_service, [this] { return ++m_starts > 0; },
                m_dir.filePath(QStringLiteral("list/camera.json")).toStdString());
        return *m_capture;
    }
    // A shared frame of the pattern; its handle.
    int64_t share(int width, int height, uint32_t counter)
    {
        TTextureRef frame;
        frame.attach(FramePattern::yuy2Frame(width, height, counter));
        std::unique_ptr<TSharedTexture> shared;
        EXPECT_EQ(TTextureCopier().copyToShared(frame.get(), shared), FrameResult::kOk);
        const int64_t handle = shared->handle();
        // Kept in m_shared until the fixture ends, so the handle stays valid for every later read
        // in the test.
        m_shared.push_back(std::move(shared));
        return handle;
    }
    static uint32_t counterOf(const std::vector<uint8_t> &block, bool rgbOrder = false)
    {
        // Takes the block as a TSharedFrameBlock and reads the pattern counter from its pixels at
        // 3 bytes each; rgbOrder picks the channel order used by R8G8B8A8 reads.
        const auto *frame = reinterpret_cast<const TSharedFrameBlock *>(block.data());
        uint32_t counter = 0;
        EXPECT_TRUE(FramePattern::readCounter({ frame->pixels, frame->width, frame->height, 3, rgbOrder }, &counter));
        return counter;
    }
    int calls(const std::string &name) const
    {
        return int(std::count(m_service->calls.begin(), m_service->calls.end(), name));
    }

    QTemporaryDir m_dir;
    // Declared after m_dir, which it reads, so XDG_RUNTIME_DIR points at the temporary directory
    // for the whole test.
    ScopedEnv m_runtime { "XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit() };
    std::shared_ptr<FakeSharingService> m_service = std::make_shared<FakeSharingService>();
    std::vector<std::unique_ptr<TSharedTexture>> m_shared;
    int m_starts = 0;
    // Declared last so it is destroyed first, while the shared textures and the fake still exist.
    std::unique_ptr<TCaputure_USBSharedImp> m_capture;
    // Filled with 0xA5 so a test can tell which bytes a read wrote.
    std::vector<uint8_t> m_block = std::vector<uint8_t>(FrameBlock::kSize, 0xA5);
};

} // namespace

TEST_F(SharingBackEnd, OpenResults)
{
    // Result codes as the back end gives them: 0 means opened with a frame, and 2 means opened
    // with no frame yet (handle 0). A refused open gives 1. A size rejected before the service is
    // asked gives 3, e.g. 5120 × 2880 pixels, more than the block holds.
    const struct
    {
        const char *what;
        int width, height;
        bool answer;
        int64_t handle;
        int result;
        bool open;
    } cases[] = {
        { "opened with a frame", 640, 480, true, 5, 0, true },
        { "no frame yet", 640, 480, true, 0, 2, true },
        { "a handle but a false answer", 640, 480, false, 5, 1, false },
        { "width 0", 0, 480, true, 5, 3, false },
        { "height below 1", 640, -1, true, 5, 3, false },
        { "more pixels than the block holds", 5120, 2880, true, 5, 3, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh back end per case, since an open one would answer the next open without asking
        // the fake.
        m_capture.reset();
        m_service->calls.clear();
        m_service->openAnswer = c.answer;
        m_service->openHandle = c.handle;
        EXPECT_EQ(capture().openCameraGetHandle("virtual:set:a", c.width, c.height), c.result);
        EXPECT_EQ(capture().isCameraOpened(), c.open);
        if (c.result == 3)
            EXPECT_EQ(calls("openCameraGetHandle"), 0) << "nothing opened at the service";
        if (c.result == 0) {
            // A successful open sets properties 3 and 4 to the width and height asked for, as the
            // fake records them.
            EXPECT_EQ(calls("setCameraProperty 3 640") + calls("setCameraProperty 4 480"), 2);
            m_service->calls.clear();
            // A second open of either kind is answered from the back end's own state.
            EXPECT_EQ(capture().openCameraGetHandle("virtual:set:a", 640, 480), 0) << "already open";
            EXPECT_TRUE(capture().openCamera("virtual:set:a"));
            EXPECT_EQ(calls("openCameraGetHandle") + calls("openCamera"), 0);
        }
    }
}

TEST_F(SharingBackEnd, HandleAnswersOfTheService)
{
    // The open's handle names the frame with counter 11, the last good handle until a read brings
    // another.
    m_service->openHandle = share(640, 480, 11);
    ASSERT_EQ(capture().openCameraGetHandle("virtual:set:a", 640, 480), 0);
    // Read answers of the service: -1 gives 4, and 0 gives 2. Any other negative value reuses the
    // last good handle. A frame of another size comes back scaled to the 640 × 480 opened, and
    // 2^32 plus a handle still reads that handle.
    const struct
    {
        int64_t answer;
        int result;
        uint32_t counter; // of the frame read, when one is
    } cases[] = {
        { -1, 4, 0 }, { 0, 2, 0 }, { -7, 0, 11 }, // another negative value: the kept handle
        { share(640, 480, 22), 0, 22 }, { -7, 0, 22 }, // now the last good handle
        { share(320, 240, 33), 0, 33 }, // a new shared frame of another size, scaled
        { 0x100000000LL + share(640, 480, 44), 0, 44 }, // only the low 32 bits name it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        m_service->readHandleValue = c.answer;
        // Refilled before each read, so a failed read that wrote nothing leaves byte 0 at 0xA5.
        std::fill(m_block.begin(), m_block.end(), 0xA5);
        ASSERT_EQ(capture().readImage(m_block.data(), TextureFormat::kB8G8R8X8), c.result);
        if (c.result != 0) {
            EXPECT_EQ(m_block[0], 0xA5) << "nothing written";
            continue;
        }
        const auto *frame = reinterpret_cast<const TSharedFrameBlock *>(m_block.data());
        EXPECT_EQ(frame->width, 640);
        EXPECT_EQ(frame->height, 480);
        EXPECT_EQ(counterOf(m_block), c.counter);
    }
}

TEST_F(SharingBackEnd, ImageFormats)
{
    // One frame serves the open and every read.
    m_service->openHandle = m_service->readHandleValue = share(640, 480, 9);
    ASSERT_EQ(capture().openCameraGetHandle("virtual:set:a", 640, 480), 0);
    const auto *frame = reinterpret_cast<const TSharedFrameBlock *>(m_block.data());

    // B8G8R8A8 writes only the width and height header; every byte from offset 8 on stays 0xA5.
    ASSERT_EQ(capture().readImage(m_block.data(), TextureFormat::kB8G8R8A8), 0);
    EXPECT_EQ(frame->width, 640);
    EXPECT_EQ(frame->height, 480);
    EXPECT_TRUE(std::all_of(m_block.begin() + 8, m_block.end(), [](uint8_t b) { return b == 0xA5; }))
        << "87 writes the size only";

    // Both 3-byte formats fill pixels after kHeaderSize, read back in the two channel orders, and
    // write nothing past 640 × 480 × 3 bytes.
    for (const bool rgb : { false, true }) {
        ASSERT_EQ(capture().readImage(m_block.data(), rgb ? TextureFormat::kR8G8B8A8 : TextureFormat::kB8G8R8X8), 0);
        EXPECT_EQ(counterOf(m_block, rgb), 9u);
        EXPECT_LT(FramePattern::barRowDifference({ frame->pixels, 640, 480, 3, rgb }, 9), 6.0);
        EXPECT_EQ(m_block[8], 0xA5) << "the 512 bytes after the size stay";
        EXPECT_EQ(m_block[FrameBlock::kHeaderSize + 640 * 480 * 3], 0xA5) << "nothing past the frame";
    }
    // A null destination is refused with 1.
    EXPECT_EQ(capture().readImage(nullptr, TextureFormat::kB8G8R8X8), 1);
}

TEST_F(SharingBackEnd, TexturesAsTheyAreOrConverted)
{
    m_service->openHandle = m_service->readHandleValue = share(640, 480, 3);
    ASSERT_EQ(capture().openCameraGetHandle("virtual:set:a", 640, 480), 0);
    TTexture2D *texture = nullptr;
    // Mode 1 at the size opened hands out the shared YUY2 texture itself, not a staging copy, and
    // the caller releases it.
    ASSERT_EQ(capture().readTexture(&texture, 1, TextureFormat::kB8G8R8X8), 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->desc().format, TextureFormat::kYuy2) << "the size asked for: the shared frame itself";
    EXPECT_FALSE(texture->desc().staging);
    texture->Release();

    m_service->readHandleValue = share(1280, 960, 4);
    // Mode 0 converts into a staging R8G8B8A8 texture scaled to the opened 640 × 480, here from a
    // 1280 × 960 frame, read back at 4 bytes per pixel.
    ASSERT_EQ(capture().readTexture(&texture, 0, TextureFormat::kR8G8B8A8), 0);
    EXPECT_EQ(texture->desc().format, TextureFormat::kR8G8B8A8);
    EXPECT_EQ(texture->width(), 640);
    EXPECT_TRUE(texture->desc().staging);
    uint32_t counter = 0;
    EXPECT_TRUE(FramePattern::readCounter({ texture->data(), 640, 480, 4, true }, &counter));
    EXPECT_EQ(counter, 4u);
    texture->Release();

    // A marker pointer shows that mode 2 returns 0 yet leaves the out pointer as it was.
    TTexture2D *untouched = reinterpret_cast<TTexture2D *>(0x10);
    EXPECT_EQ(capture().readTexture(&untouched, 2, TextureFormat::kB8G8R8X8), 0);
    EXPECT_EQ(untouched, reinterpret_cast<TTexture2D *>(0x10)) << "other modes hand out nothing";
}

TEST_F(SharingBackEnd, FrameReadsNeedTheFrameBlock)
{
    m_service->openHandle = share(640, 480, 1);
    ASSERT_EQ(capture().openCameraGetHandle("virtual:set:a", 640, 480), 0);
    // A camera opened with openCameraGetHandle reads through shared frames, so readFrame fails and
    // writes nothing.
    EXPECT_FALSE(capture().readFrame(m_block.data())) << "no block mapped on the texture path";
    EXPECT_EQ(m_block[0], 0xA5);

    m_capture.reset();
    EXPECT_FALSE(capture().openCamera("virtual:set:a")) << "the service made no block for this fake";
    EXPECT_TRUE(capture().isCameraOpened()) << "the camera counts as open still";
    EXPECT_FALSE(capture().readFrame(m_block.data()));
    // After the close, property reads answer 0.0 and writes fail.
    capture().closeCamera();
    EXPECT_FALSE(capture().isCameraOpened());
    EXPECT_EQ(capture().getCameraProperty(3), 0.0) << "no camera";
    EXPECT_FALSE(capture().setCameraProperty(3, 640));
}

TEST_F(SharingBackEnd, AReadTheServiceRefusesStartsItAndOpensAgain)
{
    m_service->openHandle = m_service->readHandleValue = share(640, 480, 5);
    ASSERT_EQ(capture().openCameraGetHandle("virtual:set:a", 640, 480), 0);
    ASSERT_EQ(capture().readImage(m_block.data(), TextureFormat::kB8G8R8X8), 0);
    // By now the start callback has run once, for the first open.
    ASSERT_EQ(m_starts, 1);

    // With the service gone, a read fails, calls the start callback again and retries
    // openCameraGetHandle once.
    m_service->serving = false;
    m_service->calls.clear();
    EXPECT_EQ(capture().readImage(m_block.data(), TextureFormat::kB8G8R8X8), 1) << "no service, not no frame yet";
    EXPECT_EQ(m_starts, 2) << "started again as at the first open";
    EXPECT_EQ(calls("openCameraGetHandle"), 1);

    m_service->serving = true;
    m_service->readHandleValue = share(640, 480, 6);
    // Later reads keep retrying the open until the fake serves again; qWaitFor polls for up to 20
    // s.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return capture().readImage(m_block.data(), TextureFormat::kB8G8R8X8) == 0; }, 20000));
    EXPECT_EQ(counterOf(m_block), 6u);
    EXPECT_EQ(calls("openCameraGetHandle"), 2) << "opened again once the service served";
    EXPECT_EQ(calls("setCameraProperty 3 640") + calls("setCameraProperty 4 480"), 2) << "at the size asked for";

    // A closed camera is not opened again behind the caller's back.
    capture().closeCamera();
    m_service->calls.clear();
    m_service->serving = false;
    EXPECT_EQ(capture().readImage(m_block.data(), TextureFormat::kB8G8R8X8), 1);
    EXPECT_EQ(calls("openCameraGetHandle"), 0);
}

TEST_F(SharingBackEnd, FrameBlockReadsComeBackToo)
{
    m_service->serving = true;
    m_capture.reset();
    // Opened with openCamera, which the fake answers false while the back end keeps the camera
    // open, so the failing read reopens with openCamera, not openCameraGetHandle.
    capture().openCamera("virtual:set:a");
    m_service->serving = false;
    m_service->calls.clear();
    EXPECT_FALSE(capture().readFrame(m_block.data()));
    EXPECT_EQ(calls("openCamera"), 1) << "opened again the way it was";
}

TEST_F(SharingBackEnd, ACloseTheServiceCannotAnswerLetsTheNextOpenAskIt)
{
    // opensAfter counts opens reaching the service after the close. A close that succeeded or went
    // unanswered clears the back end's open state. A close the service refused keeps it, so the
    // next open returns 0 without asking.
    const struct
    {
        const char *what;
        bool serving, closeAnswer;
        int opensAfter;
    } cases[] = {
        { "closed", true, true, 1 },
        { "service gone", false, true, 1 },
        { "refused while the camera stays open there", true, false, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_capture.reset();
        m_service->serving = true;
        m_service->openHandle = 5;
        ASSERT_EQ(capture().openCameraGetHandle("virtual:set:a", 640, 480), 0);
        m_service->serving = c.serving;
        m_service->closeAnswer = c.closeAnswer;
        capture().closeCamera();
        // Restored before the reopen, so only the close saw the scripted answers.
        m_service->serving = true;
        m_service->closeAnswer = true;
        m_service->calls.clear();
        EXPECT_EQ(capture().openCameraGetHandle("virtual:set:a", 640, 480), 0);
        EXPECT_EQ(calls("openCameraGetHandle"), c.opensAfter);
    }
}
