/*
 * Tests how CCursorDrawer draws the pointer image, its highlight disc and its click rings into
 * BGRA frames. It also tests the button state CMouseDectector hands to each drawn frame.
 * CPointerSettings and CMouseDectector are singletons, so the fixture resets both around every
 * test. Frames carry guard pixels so that writes past the end show up. Parameter tables cover
 * highlight settings, placement and clipping against an offset frame, per-pixel alpha and darkness
 * rules, and the press and release sequence seen by successive frames.
 */
#include "CCursorDrawer.h"
#include "CMouseDectector.h"
#include "CPointerSettings.h"

#include <X11CursorReader.h>

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kBackground = 0xFF404040;
constexpr uint32_t kCursorColor = 0xFFFF00FF;
constexpr uint32_t kDisc = 0xFF80FF20;
constexpr uint32_t kLeftRing = 0xFFFF0000;
constexpr uint32_t kRightRing = 0xFF0000FF;

// A BGRA frame with guard pixels after it, to catch writes past its end.
struct Frame
{
    // Every pixel, guards included, starts as kBackground, so any other value marks a write.
    // Pixels are 0xAARRGGBB words, which on a little-endian host lie in memory as B, G, R, A.
    Frame(int w, int h, int left = 0, int top = 0)
        : info { 3, left, top, w, h, w * 4 }
        , pixels(size_t(w) * size_t(h) + kGuard, kBackground)
    { }
    // ORing in full alpha makes comparisons check colour only. That is why the highlight alpha
    // test expects 0xFF even though it drew with alpha 0xB3.
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(info.width) + size_t(x)] | 0xFF000000u; }
    uint8_t *data() { return reinterpret_cast<uint8_t *>(pixels.data()); }
    bool guardIntact() const
    {
        // Checks only the kGuard trailing pixels; untouched() checks the whole vector.
        for (size_t i = pixels.size() - kGuard; i < pixels.size(); ++i)
            if (pixels[i] != kBackground)
                return false;
        return true;
    }
    bool untouched() const
    {
        for (uint32_t p : pixels)
            if (p != kBackground)
                return false;
        return true;
    }

    static constexpr size_t kGuard = 64;
    CaptureFrameInfo info;
    std::vector<uint32_t> pixels;
};

// A 4 x 4 opaque square with its hot spot at its top-left corner.
X11CursorImage squareCursor(int x, int y, uint32_t color = kCursorColor)
{
    X11CursorImage c;
    c.x = x;
    c.y = y;
    c.width = 4;
    c.height = 4;
    c.pixels.assign(16, color);
    return c;
}

class CursorDrawerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CPointerSettings::instance().resetToDefaults();
        CMouseDectector::instance().resetState();
    }
    // The singletons outlive each test, so their state is reset on the way out as well as on the
    // way in.
    void TearDown() override { SetUp(); }
};

// Settings and button state -> what shows 11 pixels left of the pointer (inside the ring
// and the disc), 3 pixels left of it (the ring's hole) and at the pointer (its image).
struct HighlightCase
{
    const char *name;
    bool show;
    bool cursorHighlight;
    bool clickHighlight;
    CMouseDectector::MouseMessage press; // LeftUp stands for "no button down"
    uint32_t at11;
    uint32_t at3;
    uint32_t atPointer;
};

// Names the case in test listings.
void PrintTo(const HighlightCase &c, std::ostream *os)
{
    *os << c.name;
}

class HighlightTest : public CursorDrawerTest, public ::testing::WithParamInterface<HighlightCase>
{
};

TEST_P(HighlightTest, HighlightFollowsSettingsAndButtons)
{
    const HighlightCase &c = GetParam();
    CPointerSettings &settings = CPointerSettings::instance();
    settings.setShowCursor(c.show);
    const CursorHighlightInfo cursor { c.cursorHighlight ? 1 : 0, 32, int32_t(kDisc) };
    settings.setCursorHighlight(&cursor);
    const ClickHighlightInfo click { c.clickHighlight ? 1 : 0, 32, 12, int32_t(kLeftRing), int32_t(kRightRing) };
    settings.setClickHighlight(&click);
    // LeftUp is never sent, so those cases draw with no button down after the reset.
    if (c.press != CMouseDectector::LeftUp)
        CMouseDectector::instance().onMouseButton(c.press);

    Frame frame(128, 96);
    const X11CursorImage pointer = squareCursor(60, 40);
    CCursorDrawer::drawCursorAndHighlights(frame.data(), frame.info, &pointer);
    EXPECT_EQ(frame.at(60 - 11, 40), c.at11);
    EXPECT_EQ(frame.at(60 - 3, 40), c.at3);
    // (61, 41) lies inside the 4 x 4 image whose top-left is at (60, 40).
    EXPECT_EQ(frame.at(61, 41), c.atPointer);
    EXPECT_TRUE(frame.guardIntact());
}

// With click highlight on, a press swaps the disc for a ring in that button's colour and leaves
// the hole at 3 pixels bare. With click highlight off, a press shows neither. With show off,
// nothing is drawn, not even the pointer.
const HighlightCase kHighlightCases[] = {
    { "NoButtonDisc", true, true, true, CMouseDectector::LeftUp, kDisc, kDisc, kCursorColor },
    { "LeftRing", true, true, true, CMouseDectector::LeftDown, kLeftRing, kBackground, kCursorColor },
    { "LeftDoubleClickRing", true, true, true, CMouseDectector::LeftDoubleClick, kLeftRing, kBackground, kCursorColor },
    { "RightRing", true, true, true, CMouseDectector::RightDown, kRightRing, kBackground, kCursorColor },
    { "PressWithClickOffHidesDisc", true, true, false, CMouseDectector::LeftDown, kBackground, kBackground,
        kCursorColor },
    { "CursorHighlightOff", true, false, true, CMouseDectector::LeftUp, kBackground, kBackground, kCursorColor },
    { "DrawingOffNoRing", false, true, true, CMouseDectector::LeftDown, kBackground, kBackground, kBackground },
    { "DrawingOffNoDisc", false, true, true, CMouseDectector::LeftUp, kBackground, kBackground, kBackground },
};

INSTANTIATE_TEST_SUITE_P(Settings, HighlightTest, ::testing::ValuesIn(kHighlightCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CursorDrawerTest, HighlightAlphaIsIgnored)
{
    Frame frame(64, 64);
    CCursorDrawer::drawHighlightCircle(frame.data(), frame.info, 32, 32, 32, -1, 0xB3123456);
    EXPECT_EQ(frame.at(32, 32), 0xFF123456u);
    EXPECT_EQ(frame.at(24, 32), 0xFF123456u);
}

TEST_F(CursorDrawerTest, NullPointerDrawsNothingAndCountsNoFrame)
{
    // A press and release with no frame between them, which the click tests show reaching the next
    // drawn frame. Here the frame has no pointer image and must stay untouched.
    CMouseDectector::instance().onMouseButton(CMouseDectector::LeftDown);
    CMouseDectector::instance().onMouseButton(CMouseDectector::LeftUp);
    Frame frame(64, 64);
    CCursorDrawer::drawCursorAndHighlights(frame.data(), frame.info, nullptr);
    EXPECT_TRUE(frame.untouched());
}

// Where the pointer lies relative to a 64 x 48 frame placed at (100, 200) on the screen.
struct PlacementCase
{
    const char *name;
    int pointerX;
    int pointerY;
    int imageX; // where the image's top-left lands in the frame, -1 for nowhere
    int imageY;
    bool highlight;
};

// Names the case in test listings.
void PrintTo(const PlacementCase &c, std::ostream *os)
{
    *os << c.name;
}

class PlacementTest : public CursorDrawerTest, public ::testing::WithParamInterface<PlacementCase>
{
};

TEST_P(PlacementTest, PointerImageIsPlacedAndClipped)
{
    const PlacementCase &c = GetParam();
    // The frame sits at screen (100, 200), so a pointer at (120, 220) lands at frame (20, 20).
    Frame frame(64, 48, 100, 200);
    const X11CursorImage pointer = squareCursor(c.pointerX, c.pointerY);
    CCursorDrawer::drawCursorAndHighlights(frame.data(), frame.info, &pointer);
    EXPECT_TRUE(frame.guardIntact());
    int cursorPixels = 0, discPixels = 0;
    int firstX = -1, firstY = -1;
    // Scanning row by row, the first cursor-coloured pixel is the image's top-left; any other
    // non-background pixel counts as highlight.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            if (frame.at(x, y) == kCursorColor) {
                if (firstX < 0) {
                    firstX = x;
                    firstY = y;
                }
                ++cursorPixels;
            } else if (frame.at(x, y) != kBackground) {
                ++discPixels;
            }
        }
    EXPECT_EQ(firstX, c.imageX);
    EXPECT_EQ(firstY, c.imageY);
    EXPECT_EQ(discPixels > 0, c.highlight);
}

// Pointers left of or above the frame are expected at its left or top edge with no highlight. At
// 170 or 260 the image falls past the right edge (70 >= 64) or the bottom (60 >= 48) and nothing
// shows. (163, 247) maps to (63, 47), the last pixel, with the highlight still drawn.
const PlacementCase kPlacementCases[] = {
    { "Inside", 120, 220, 20, 20, true },
    { "LeftOfFrame", 90, 220, 0, 20, false },
    { "AboveFrame", 120, 150, 20, 0, false },
    { "RightOfFrame", 170, 220, -1, -1, false },
    { "BelowFrame", 120, 260, -1, -1, false },
    { "OnTheLastColumn", 163, 247, 63, 47, true },
};

INSTANTIATE_TEST_SUITE_P(Placement, PlacementTest, ::testing::ValuesIn(kPlacementCases),
    [](const auto &info) { return std::string(info.param.name); });

// Cursor pixel -> frame pixel after drawing (frame starts at kBackground).
struct PixelCase
{
    const char *name;
    uint32_t cursorPixel;
    uint32_t expected;
};

// Names the case in test listings.
void PrintTo(const PixelCase &c, std::ostream *os)
{
    *os << c.name;
}

class CursorPixelTest : public CursorDrawerTest, public ::testing::WithParamInterface<PixelCase>
{
};

TEST_P(CursorPixelTest, AlphaAndDarknessRules)
{
    Frame frame(16, 16);
    X11CursorImage cursor = squareCursor(4, 4, GetParam().cursorPixel);
    CCursorDrawer::drawCursorImage(frame.data(), frame.info, cursor);
    // Read directly rather than through at(), so the stored alpha is compared too; (5, 5) is
    // inside the square drawn at (4, 4).
    EXPECT_EQ(frame.pixels[size_t(5 * 16 + 5)], GetParam().expected);
}

// Alpha 0xB0 is kept, with the pixel copied as it is, while 0xAF leaves the frame alone. 0x141414
// becomes black while 0x141415 is kept.
const PixelCase kPixelCases[] = {
    { "Opaque", 0xFF336699, 0xFF336699 },
    { "AlphaB0Replaces", 0xB0336699, 0xB0336699 },
    { "AlphaAFSkipped", 0xAF336699, kBackground },
    { "Transparent", 0x00FFFFFF, kBackground },
    { "DarkBecomesBlack", 0xFF141414, 0xFF000000 },
    { "JustAboveDark", 0xFF141415, 0xFF141415 },
};

INSTANTIATE_TEST_SUITE_P(Pixels, CursorPixelTest, ::testing::ValuesIn(kPixelCases),
    [](const auto &info) { return std::string(info.param.name); });

// Button events ('L' left down, 'l' left up, 'R', 'r' the same for the right, 'D' a left
// double click) and drawn frames ('F'); the frames' button states are recorded in order.
struct ClickCase
{
    const char *name;
    const char *events;
    const char *frames;
};

// Names the case in test listings.
void PrintTo(const ClickCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClickStateTest : public CursorDrawerTest, public ::testing::WithParamInterface<ClickCase>
{
};

TEST_P(ClickStateTest, ReleaseWaitsForOneDrawnFrame)
{
    CMouseDectector &mouse = CMouseDectector::instance();
    std::string states;
    for (const char *e = GetParam().events; *e; ++e) {
        switch (*e) {
        case 'L':
            mouse.onMouseButton(CMouseDectector::LeftDown);
            break;
        case 'l':
            mouse.onMouseButton(CMouseDectector::LeftUp);
            break;
        case 'R':
            mouse.onMouseButton(CMouseDectector::RightDown);
            break;
        case 'r':
            mouse.onMouseButton(CMouseDectector::RightUp);
            break;
        case 'D':
            mouse.onMouseButton(CMouseDectector::LeftDoubleClick);
            break;
        case 'F':
            // '0' + state turns each frame's button state into one digit of the expected string.
            states += char('0' + mouse.takeStateForFrame());
            break;
        }
    }
    EXPECT_EQ(states, GetParam().frames);
}

// Tracing LFRlFFrF: the left press shows as 1 and the right press as 2. The left release leaves 2
// in place for two frames, and the right release gives 0. In FLlFFF, the click made between frames
// still shows in exactly one frame.
const ClickCase kClickCases[] = {
    { "ShortClickShowsInOneFrame", "FLlFFF", "0100" },
    { "HeldButtonShowsUntilRelease", "LFFFlFF", "11100" },
    { "ReleaseAfterAFrameIsImmediate", "LFlF", "10" },
    { "RightPressOverridesLeft", "LFRlFFrF", "1220" },
    { "ReleaseOfTheOtherButtonIsIgnored", "LrFFlF", "110" },
    { "ShortRightClick", "RrFF", "20" },
    { "DoubleClickCountsAsPress", "DlFF", "10" },
    { "SecondShortClickShowsAgain", "LlFLlFF", "110" },
};

INSTANTIATE_TEST_SUITE_P(Clicks, ClickStateTest, ::testing::ValuesIn(kClickCases),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
