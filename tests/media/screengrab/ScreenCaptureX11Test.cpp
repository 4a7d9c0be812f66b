/*
 * Drives the screen capture service and its two back ends against a live X display, and skips each
 * test when no display is available. The fixture creates the service through createScreenCapture,
 * resets the pointer settings and mouse detector singletons, and runs init(0). FrameStore is the
 * callback: on the capture thread it copies each frame, and optionally its I420 conversion, under
 * a mutex, then wakes the test thread waiting in waitUntil. The tests check colour conversion,
 * pointer and click-ring drawing, frame pacing under a hand-fired timer and under the real clock,
 * areas partly off the screen, thread shutdown, and direct reads through each back end.
 */
#include "CDcCapture.h"
#include "CDxCapture.h"
#include "CMouseDectector.h"
#include "CPointerSettings.h"
#include "IScreenAPI.h"
#include "ScreenGrabFakes.h"
#include "X11TestScreen.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Colours are in the 0xRRGGBB form that FrameStore::pixel returns, so they compare directly with
// read pixels.
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kDiscRgb = 0x80FF20;
constexpr uint32_t kLeftRingRgb = 0xFF0000;

struct ServiceDeleter
{
    // The service is ended through its own release(), so resetting a ServicePtr calls release
    // instead of delete.
    void operator()(IScreenAPI *s) const { s->release(); }
};
using ServicePtr = std::unique_ptr<IScreenAPI, ServiceDeleter>;

// Keeps a copy of every frame, and its I420 conversion when asked to.
class FrameStore : public IScreenAPI::ICallBack
{
public:
    // The service pointer is used only for convertToI420, and only when convert is true.
    explicit FrameStore(IScreenAPI *service, bool convert = false)
        : m_service(service)
        , m_convert(convert)
    { }
    // Runs on the capture thread; the conversion happens before the lock is taken, so the lock is
    // held only while results are stored.
    void ScreenData_Arrive(const ScreenFrameInfo *info, const unsigned char *pixels) override
    {
        std::vector<uint8_t> i420;
        int converted = 0;
        if (m_convert) {
            // I420 needs 1.5 bytes per pixel. For 256 x 64 that is 16384 luma bytes plus two
            // 4096-byte chroma planes, 24576 in all.
            i420.resize(size_t(info->width) * size_t(info->height) * 3 / 2);
            converted = m_service->convertToI420(info, pixels, i420.data());
        }
        std::lock_guard<std::mutex> guard(m_lock);
        infos.push_back(*info);
        // Copies stride × height bytes, keeping any row padding, so pixel() can index by the
        // frame's own stride.
        frames.emplace_back(pixels, pixels + size_t(info->stride) * size_t(info->height));
        // Only the latest conversion is kept; earlier ones are overwritten.
        lastI420 = std::move(i420);
        lastConverted = converted;
        m_changed.notify_all();
    }
    // The predicate runs with the lock held, so it may read frames and infos directly. Returns
    // false if it is still unmet after the timeout.
    bool waitUntil(const std::function<bool()> &done, int seconds = 10)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(seconds), done);
    }
    size_t count()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return frames.size();
    }
    // 0xRRGGBB of a frame's pixel.
    uint32_t pixel(size_t frame, int x, int y)
    {
        // Takes no lock: call it after stop() or from inside a waitUntil predicate. Pixels are 4
        // bytes with blue first; for example (5,5) at stride 512 starts at byte 5*512+20.
        const uint8_t *p = &frames[frame][size_t(y) * size_t(infos[frame].stride) + size_t(x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }

    // Written by the callback under m_lock; reading them is safe only after stop() or inside
    // waitUntil.
    std::vector<ScreenFrameInfo> infos;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint8_t> lastI420;
    int lastConverted = 0;

private:
    IScreenAPI *m_service;
    bool m_convert;
    std::mutex m_lock;
    std::condition_variable m_changed;
};

class ScreenCaptureX11 : public ::testing::Test
{
protected:
    // The singletons are reset before the service is created, so pointer or hook state from an
    // earlier test does not carry over.
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "no X display";
        CPointerSettings::instance().resetToDefaults();
        CMouseDectector::instance().resetState();
        service.reset(createScreenCapture());
        ASSERT_TRUE(service);
        ASSERT_EQ(service->init(0), 0);
    }
    // The pointer settings are reset again because individual tests change them.
    void TearDown() override
    {
        if (service)
            service->stop();
        service.reset();
        CPointerSettings::instance().resetToDefaults();
    }
    void captureRect(int x, int y, int w, int h)
    {
        // Converts position and size to edges; for example (200,150,256,64) becomes
        // {200,150,456,214}.
        const RECT rect { x, y, x + w, y + h };
        ASSERT_EQ(service->setCaptureRect(&rect), 0);
    }

    ServicePtr service;
};

// Allows for rounding in the conversion: a difference of up to 4 passes.
bool near(int got, int want)
{
    return std::abs(got - want) <= 4;
}

TEST_F(ScreenCaptureX11, ColourBlocksArriveAsI420)
{
    struct Expected
    {
        uint32_t rgb;
        int y, u, v;
    };
    // BT.601 limited range.
    const Expected blocks[] = {
        { 0xFF0000, 81, 90, 240 },
        { 0x00FF00, 145, 54, 34 },
        { 0x0000FF, 41, 240, 110 },
        { 0xFFFFFF, 235, 128, 128 },
    };
    std::vector<ColourBlock> layout;
    // Four 64 x 64 blocks side by side, filling the 256 x 64 window.
    for (int i = 0; i < 4; ++i)
        layout.push_back(ColourBlock { i * 64, 0, 64, 64, blocks[i].rgb });
    TestWindow window(200, 150, 256, 64, layout);
    ASSERT_TRUE(window.waitShown());
    // Puts the pointer outside the captured area so the cursor cannot cover a block.
    ASSERT_TRUE(movePointer(1900, 1070)); // right of and below the area: not drawn

    FrameStore store(service.get(), true);
    service->setCallBack(&store);
    captureRect(200, 150, 256, 64);
    ASSERT_EQ(service->start(), 0);
    ASSERT_TRUE(store.waitUntil([&] { return !store.frames.empty(); }));
    ASSERT_EQ(service->stop(), 0);

    ASSERT_EQ(store.infos[0].width, 256);
    ASSERT_EQ(store.infos[0].height, 64);
    // A successful conversion returns the number of I420 bytes written.
    EXPECT_EQ(store.lastConverted, 256 * 64 * 3 / 2);
    const uint8_t *yPlane = store.lastI420.data();
    // U follows the 16384 Y bytes; V follows U at 16384+4096 = 20480, which is 256*64*5/4.
    const uint8_t *uPlane = yPlane + 256 * 64;
    const uint8_t *vPlane = yPlane + 256 * 64 * 5 / 4;
    for (int i = 0; i < 4; ++i) {
        // Samples the centre of each block, away from the block edges where chroma is mixed.
        const int x = i * 64 + 32, y = 32;
        SCOPED_TRACE(i);
        EXPECT_TRUE(near(yPlane[y * 256 + x], blocks[i].y)) << int(yPlane[y * 256 + x]);
        // Chroma planes are 128 wide at half resolution. For block 1, x=96 and y=32 map to row 16,
        // column 48.
        EXPECT_TRUE(near(uPlane[(y / 2) * 128 + x / 2], blocks[i].u)) << int(uPlane[(y / 2) * 128 + x / 2]);
        EXPECT_TRUE(near(vPlane[(y / 2) * 128 + x / 2], blocks[i].v)) << int(vPlane[(y / 2) * 128 + x / 2]);
    }
}

// Which highlight shows beside the pointer image (11 pixels to its left).
struct PointerCase
{
    const char *name;
    bool cursorHighlight;
    uint32_t beside;
};

// Names the case in test listings.
void PrintTo(const PointerCase &c, std::ostream *os)
{
    *os << c.name;
}

class PointerDrawing : public ScreenCaptureX11, public ::testing::WithParamInterface<PointerCase>
{
};

TEST_P(PointerDrawing, PointerImageAtItsPosition)
{
    // The first field switches the highlight on or off per case; the colour has 0xFF in its top
    // byte.
    const CursorHighlightInfo disc { GetParam().cursorHighlight ? 1 : 0, 32, int32_t(0xFF000000 | kDiscRgb) };
    service->setCursorHighlight(&disc);
    TestWindow window(400, 300, 128, 128, { { 0, 0, 128, 128, kGrey } }, kMagenta);
    ASSERT_TRUE(window.waitShown());
    // Relative to the captured area at (400,300), the pointer sits at (50,60).
    ASSERT_TRUE(movePointer(450, 360));

    FrameStore store(service.get());
    service->setCallBack(&store);
    captureRect(400, 300, 128, 128);
    ASSERT_EQ(service->start(), 0);
    ASSERT_TRUE(store.waitUntil([&] { return !store.frames.empty(); }));
    ASSERT_EQ(service->stop(), 0);

    // The cursor is a 16 x 16 square with its hot spot at the top-left corner.
    for (int d : { 1, 8, 14 })
        EXPECT_EQ(store.pixel(0, 50 + d, 60 + d), kMagenta) << d;
    // 20 pixels along the diagonal lies past the 16-pixel cursor square, so the background shows.
    EXPECT_EQ(store.pixel(0, 50 + 20, 60 + 20), kGrey);
    // 11 pixels left of the hot spot shows either the highlight disc or plain grey.
    EXPECT_EQ(store.pixel(0, 50 - 11, 60), GetParam().beside);
    EXPECT_EQ(store.pixel(0, 5, 5), kGrey);
}

const PointerCase kPointerCases[] = {
    { "WithCursorHighlight", true, kDiscRgb },
    { "WithoutCursorHighlight", false, kGrey },
};

INSTANTIATE_TEST_SUITE_P(Highlight, PointerDrawing, ::testing::ValuesIn(kPointerCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ScreenCaptureX11, ShortClickShowsTheRingInExactlyOneFrame)
{
    TestWindow window(700, 300, 128, 128, { { 0, 0, 128, 128, kGrey } }, kMagenta);
    ASSERT_TRUE(window.waitShown());
    // The pointer sits at (60,60) inside the captured area.
    ASSERT_TRUE(movePointer(760, 360));

    FrameStore store(service.get());
    service->setCallBack(&store);
    captureRect(700, 300, 128, 128);
    ASSERT_EQ(service->start(), 0);
    ASSERT_TRUE(store.waitUntil([&] { return !store.frames.empty(); }));
    // Polls up to 500 × 10 ms for the mouse hook, so the click is made only once the hook is
    // running.
    for (int i = 0; i < 500 && !CMouseDectector::instance().isHookActive(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(CMouseDectector::instance().isHookActive());

    // Frames from before the click are left out of the ring search.
    const size_t before = store.count();
    clickButton(1);
    // The ring frame, then at least one more (on a still screen the fallback's, ticks later).
    auto ringIndex = [&]() -> int {
        for (size_t i = before; i < store.frames.size(); ++i)
            if (store.pixel(i, 60 - 11, 60) == kLeftRingRgb)
                return int(i);
        return -1;
    };
    // Waits for the ring frame and at least one frame after it, so the count below can show the
    // ring gone again.
    ASSERT_TRUE(store.waitUntil([&] {
        const int ring = ringIndex();
        return ring >= 0 && store.frames.size() > size_t(ring) + 1;
    }));
    ASSERT_EQ(service->stop(), 0);

    int rings = 0;
    for (size_t i = 0; i < store.frames.size(); ++i) {
        // The ring colour appears 11 pixels left while 3 pixels left stays grey. Every other frame
        // must show the disc colour at that spot.
        if (store.pixel(i, 60 - 11, 60) == kLeftRingRgb) {
            ++rings;
            EXPECT_EQ(store.pixel(i, 60 - 3, 60), kGrey) << "the ring's hole";
        } else {
            EXPECT_EQ(store.pixel(i, 60 - 11, 60), kDiscRgb) << "frame " << i;
        }
    }
    EXPECT_EQ(rings, 1);
}

// The test is the clock (a timer it fires by hand) and the animation (a new colour on screen
// before each tick): every tick has a change to show, and shows it in one frame.
TEST_F(ScreenCaptureX11, AnimatedScreenGivesAFrameEveryTick)
{
    // The window is filled with its first colour, which each tick then changes.
    TestWindow window(1000, 600, 200, 200, { { 0, 0, 200, 200, 0x102030 } });
    ASSERT_TRUE(window.isOpen());
    ASSERT_TRUE(window.waitShown());
    auto timer = std::make_shared<FakeTimerState>();
    CScreenSrvDeps deps = CScreenSrvDeps::real();
    deps.createTimer = [timer] { return std::unique_ptr<ITickTimer>(new FakeTimer(timer)); };
    // Replaces the service from SetUp, released by the deleter, with one on real parts but a
    // hand-fired timer.
    service.reset(new CScreenSrv(std::move(deps)));
    ASSERT_EQ(service->init(0), 0);
    FrameStore store(service.get());
    service->setCallBack(&store);
    captureRect(1000, 600, 200, 200);
    service->setFrameRate(25.0f);
    ASSERT_EQ(service->start(), 0);
    ASSERT_TRUE(timer->waitStarts(1));
    // 25 frames per second gives 1000 / 25 = 40 ms per tick.
    EXPECT_EQ(timer->period(), 40);
    uint32_t colour = 0x102030;
    const size_t ticks = 30;
    for (size_t tick = 1; tick <= ticks; ++tick) {
        // A linear congruential step masked to 24 bits gives a new colour for every tick.
        colour = (colour * 1103515245u + 12345u) & 0xFFFFFF;
        window.setFirstColour(colour);
        // Painted by the compositor, whose damage the capture sees at its next look.
        ASSERT_TRUE(window.waitShown()) << tick;
        ASSERT_TRUE(timer->fire()) << tick;
        ASSERT_TRUE(store.waitUntil([&] { return store.frames.size() >= tick; })) << tick;
        // Tick n's frame sits at index n-1 because each tick yields exactly one frame.
        EXPECT_EQ(store.pixel(tick - 1, 100, 100), colour) << tick;
    }
    ASSERT_EQ(service->stop(), 0);
    // No frame arrives beyond one per fired tick.
    EXPECT_EQ(store.count(), ticks);
}

// At the real clock a continuously changing screen gives frames no faster than the ticks of
// its rate (a busy machine only makes them later).
TEST_F(ScreenCaptureX11, AnimatedScreenAtTheRealClockGivesNoMoreFramesThanTicks)
{
    AnimatedWindow animated(1000, 600, 200, 200);
    ASSERT_TRUE(animated.isOpen());
    FrameStore store(service.get());
    service->setCallBack(&store);
    captureRect(1000, 600, 200, 200);
    service->setFrameRate(25.0f);
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(service->start(), 0);
    // Waits up to 60 s for 25 frames.
    EXPECT_TRUE(store.waitUntil([&] { return store.frames.size() >= 25; }, 60));
    ASSERT_EQ(service->stop(), 0);
    const auto elapsedMs
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
    // At 40 ms per tick, 1000 ms elapsed allows at most 1000/40 + 2 = 27 frames; the extra 2
    // absorb the first tick and rounding.
    EXPECT_LE(int64_t(store.count()), elapsedMs / 40 + 2) << elapsedMs << " ms";
}

TEST_F(ScreenCaptureX11, AreaPartlyOffScreenKeepsItsSizeAndTurnsBlackOutside)
{
    constexpr uint32_t kCyan = 0x00FFFF;
    TestWindow window(1856, 1040, 64, 40, { { 0, 0, 64, 40, kCyan } });
    ASSERT_TRUE(window.waitShown());
    // The cursor is turned off so it cannot overwrite the sampled pixels.
    service->setShowCursor(false);
    FrameStore store(service.get(), true);
    service->setCallBack(&store);
    // The rectangle is twice the window's size, reaching to (1984,1120); pixels past the screen
    // edge must read as 0.
    captureRect(1856, 1040, 128, 80);
    ASSERT_EQ(service->start(), 0);
    ASSERT_TRUE(store.waitUntil([&] { return !store.frames.empty(); }));
    ASSERT_EQ(service->stop(), 0);

    ASSERT_EQ(store.infos[0].width, 128);
    ASSERT_EQ(store.infos[0].height, 80);
    EXPECT_EQ(store.lastConverted, 128 * 80 * 3 / 2);
    EXPECT_EQ(store.pixel(0, 10, 10), kCyan);
    EXPECT_EQ(store.pixel(0, 100, 10), 0u);
    EXPECT_EQ(store.pixel(0, 10, 60), 0u);
    EXPECT_EQ(store.pixel(0, 127, 79), 0u);
    // Black converts to luma 16 in limited range.
    EXPECT_TRUE(near(store.lastI420[79 * 128 + 127], 16));
}

// Lists the name of each thread in this process by reading /proc/self/task/<tid>/comm. Returns an
// empty list if the directory cannot be opened.
std::vector<std::string> threadNames()
{
    std::vector<std::string> names;
    DIR *dir = opendir("/proc/self/task");
    if (!dir)
        return names;
    while (dirent *entry = readdir(dir)) {
        // Skips "." and "..".
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    closedir(dir);
    return names;
}

TEST_F(ScreenCaptureX11, StopEndsBothThreads)
{
    ASSERT_EQ(service->start(), 0);
    // Each thread names itself once it runs: wait for both, whichever comes last.
    const auto bothNamed = [] {
        const auto names = threadNames();
        return std::find(names.begin(), names.end(), "ScreenCapThrd") != names.end()
            && std::find(names.begin(), names.end(), "ThrdHook") != names.end();
    };
    bool named = bothNamed();
    // Polls up to 5 s until both threads are named and the hook is active.
    for (int i = 0; i < 500 && !(named && CMouseDectector::instance().isHookActive()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        named = bothNamed();
    }
    EXPECT_TRUE(named);
    EXPECT_TRUE(CMouseDectector::instance().isHookActive());

    EXPECT_EQ(service->stop(), 0);
    EXPECT_FALSE(CMouseDectector::instance().hookThread().isRunning());
    // A joined thread's task entry can outlive the join by a moment; it must then go.
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        const auto names = threadNames();
        gone = std::find(names.begin(), names.end(), "ScreenCapThrd") == names.end()
            && std::find(names.begin(), names.end(), "ThrdHook") == names.end();
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone);
    EXPECT_FALSE(CMouseDectector::instance().isHookActive());
    // Stopping an already stopped service returns -1.
    EXPECT_EQ(service->stop(), -1);
    // Started again, it runs again.
    EXPECT_EQ(service->start(), 0);
    EXPECT_EQ(service->stop(), 0);
}

// Each back end on its own reads the same window.
struct BackEndCase
{
    const char *name;
    std::function<std::unique_ptr<CScreenCapture>()> make;
    // The factory builds a fresh back end for each test run.
    bool readsInPlace; // hands out its own image instead of copying it
};

// Names the case in test listings.
void PrintTo(const BackEndCase &c, std::ostream *os)
{
    *os << c.name;
}

class BackEndRead : public ::testing::TestWithParam<BackEndCase>
{
};

TEST_P(BackEndRead, ReadsTheWindowColours)
{
    // This suite does not use the fixture, so it checks for a display itself.
    if (!haveDisplay())
        GTEST_SKIP() << "no X display";
    constexpr uint32_t kOrange = 0xFF8000, kTeal = 0x008080;
    TestWindow window(300, 700, 64, 32, { { 0, 0, 32, 32, kOrange }, { 32, 0, 32, 32, kTeal } });
    ASSERT_TRUE(window.waitShown());
    std::unique_ptr<CScreenCapture> capture = GetParam().make();
    ASSERT_EQ(capture->init(), 0);
    const RECT rect { 300, 700, 364, 732 };
    capture->setCaptureRect(&rect);
    const int size = capture->getBufferSize();
    // 64 x 32 pixels at 4 bytes each needs at least 8192 bytes.
    ASSERT_GE(size, 64 * 32 * 4);
    std::vector<uint8_t> buffer(static_cast<size_t>(size));
    CaptureFrameInfo info {};
    // Forcing the next frame makes capture return a frame even when nothing changed; success
    // returns the buffer size.
    capture->forceNextFrame();
    ASSERT_EQ(capture->capture(buffer.data(), size, &info), size);
    EXPECT_EQ(info.left, 300);
    EXPECT_EQ(info.top, 700);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 32);
    // 64 pixels × 4 bytes per pixel gives a stride of 256.
    EXPECT_EQ(info.stride, 256);
    const uint8_t *pixels = buffer.data();
    auto rgb = [&](int x, int y) {
        const uint8_t *p = &pixels[size_t(y) * 256 + size_t(x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    EXPECT_EQ(rgb(5, 5), kOrange);
    // x=60 lies in the right half, which is teal.
    EXPECT_EQ(rgb(60, 30), kTeal);

    // Read in place: the same picture, from the back end's own image where it has one.
    std::fill(buffer.begin(), buffer.end(), 0);
    unsigned char *view = nullptr;
    capture->forceNextFrame();
    ASSERT_EQ(capture->captureInPlace(buffer.data(), size, &info, &view), size);
    // The view pointer is set only by back ends that hand out their own image.
    EXPECT_EQ(view != nullptr, GetParam().readsInPlace);
    EXPECT_EQ(info.stride, 256);
    pixels = view ? view : buffer.data();
    EXPECT_EQ(rgb(5, 5), kOrange);
    EXPECT_EQ(rgb(60, 30), kTeal);
    if (view) {
        // A rectangle partly off the screen is copied, its outside part black.
        const RECT edge { 1900, 700, 1964, 732 };
        capture->setCaptureRect(&edge);
        capture->forceNextFrame();
        // A rectangle running past the screen edge cannot be handed out in place, so view comes
        // back null and the buffer is filled instead.
        ASSERT_EQ(capture->captureInPlace(buffer.data(), size, &info, &view), size);
        EXPECT_EQ(view, nullptr);
        EXPECT_EQ(info.width, 64);
        // Byte 10*256+60*4+1 is the green byte of pixel (60,10), which lies off the screen and
        // must be 0.
        EXPECT_EQ(buffer[size_t(10) * 256 + 60 * 4 + 1], 0);
        // Restores the on-screen rectangle for the undersized-buffer check that follows.
        capture->setCaptureRect(&rect);
    }
    // Too small a buffer is refused, never overrun.
    EXPECT_LT(capture->capture(buffer.data(), 64 * 32 * 4 - 1, &info), 0);
}

// Only the CDxCapture case is expected to read in place.
const BackEndCase kBackEnds[] = {
    { "SharedMemory", [] { return std::unique_ptr<CScreenCapture>(new CDxCapture); }, true },
    { "PlainRead", [] { return std::unique_ptr<CScreenCapture>(new CDcCapture); }, false },
    { "PlainReadWithoutSharedMemory", [] { return std::unique_ptr<CScreenCapture>(new CDcCapture(false)); }, false },
};

INSTANTIATE_TEST_SUITE_P(BackEnds, BackEndRead, ::testing::ValuesIn(kBackEnds),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
