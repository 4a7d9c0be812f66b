/*
 * Tests for the camera overlay. KsCameraWidget is checked for sizing, placement, dragging, corner
 * resizing and its full-screen button, using synthetic mouse events sent straight to the widget.
 * KsCameraRenderWidget is fed planar 4:2:0 frames built here and read back from its framebuffer or
 * from a screen grab. The fixture shows one window at a fixed place inside an 800 x 600 bound. The
 * bottom-right resize cases reset both the geometry and the real cursor first, because the widget
 * is expected to move the cursor during a resize and the checks read it back. Expected colours
 * come from expectedRgb, so the renderer and window tests share one conversion.
 */
#include "KsBackWidget.h"
#include "KsCameraFrame.h"
#include "KsCameraRenderWidget.h"
#include "KsCameraWidget.h"
#include "OverlayTestSupport.h"
#include "XTestPointer.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One row of the default-size table: the UI scale given to the constructor, the camera size passed
// to setCameraSize and the window size expected for them.
struct SizeCase
{
    double scale;
    QSize camera;
    QSize window;
};

TEST(CameraWindowSize, DefaultSizeFollowsTheCameraShapeAndTheScale)
{
    // The width is 400 times the scale, and the height follows a 16:9 or a 4:3 shape. For example,
    // scale 1.5 with 1280 x 720 gives width 600 and height 600 / (16/9) = 337.5, truncated to 337.
    // 1600 x 1000 (ratio 1.6) takes the 4:3 shape.
    const SizeCase cases[] = {
        { 1.0, { 1280, 720 }, { 400, 225 } }, { 1.0, { 640, 480 }, { 400, 300 } },
        { 1.0, { 1700, 1000 }, { 400, 225 } }, // 1.7 in single precision is above 1.7
        { 1.0, { 1600, 1000 }, { 400, 300 } }, { 1.5, { 1280, 720 }, { 600, 337 } },
        { 1.5, { 640, 480 }, { 600, 450 } }, { 2.0, { 1280, 720 }, { 800, 450 } }, { 2.0, { 640, 480 }, { 800, 600 } },
        { 1.0, { 640, 0 }, { 400, 300 } }, // a broken size is no wide camera
    };
    for (const SizeCase &c : cases) {
        KsCameraWidget window(c.scale);
        window.setCameraSize(c.camera);
        // After setCameraSize, the current size and the minimum size are both expected to equal
        // the default size.
        EXPECT_EQ(window.defaultSize(), c.window) << c.scale << " " << c.camera.width() << "x" << c.camera.height();
        EXPECT_EQ(window.size(), c.window);
        EXPECT_EQ(window.minimumSize(), c.window);
    }
}

TEST(CameraWindowSize, DefaultPositionSitsAboveTheBottomRightCorner)
{
    KsCameraWidget window(1.0);
    // The expected top-left is the screen's right and bottom coordinates minus the 400 x 225
    // default size and a further 50 and 200 pixels.
    window.moveToDefaultPos();
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window.pos(), QPoint(s.right() - 400 - 50, s.bottom() - 225 - 200));
}

// A shown camera window at (100, 100), 400 x 225, bounded by (0, 0)-(799, 599).
class CameraWindow : public ::testing::Test
{
protected:
    // A fresh window per test, so full screen or a changed geometry from one test does not carry
    // into the next.
    void SetUp() override
    {
        window = std::make_unique<KsCameraWidget>(1.0);
        window->setBoundRect(QRect(0, 0, 800, 600));
        window->move(100, 100);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Centre of the full-screen button in window coordinates, as clickAt expects. It is recomputed
    // on each call so it follows the decoration's current layout.
    QPoint buttonCentre() const
    {
        QPushButton *button = window->decoration()->fullButton();
        return button->mapTo(window.get(), button->rect().center());
    }
    // Hover, press, one drag step and release, all at global points mapped from window
    // coordinates. When press and release points differ, the drag step can move the window too.
    void clickAt(const QPoint &pressLocal, const QPoint &releaseLocal)
    {
        hover(window.get(), window->mapToGlobal(pressLocal));
        press(window.get(), window->mapToGlobal(pressLocal));
        dragTo(window.get(), window->mapToGlobal(releaseLocal));
        release(window.get(), window->mapToGlobal(releaseLocal));
    }
    std::unique_ptr<KsCameraWidget> window;
};

TEST_F(CameraWindow, DragIsClampedToTheBoundingRectangle)
{
    QSignalSpy geo(window.get(), &KsCameraWidget::sigGeoChanged);
    // Global (150, 150) is 50, 50 inside the window. Dragging to (2000, 20) asks for (1950, -30),
    // which is clamped to x 799 - 400 = 399 and y 0.
    hover(window.get(), QPoint(150, 150));
    press(window.get(), QPoint(150, 150));
    dragTo(window.get(), QPoint(2000, 20));
    EXPECT_EQ(window->pos(), QPoint(799 - 400, 0));
    // (-500, 2000) asks for (-550, 1950): x clamps to 0 and y to 599 - 225 = 374.
    dragTo(window.get(), QPoint(-500, 2000));
    EXPECT_EQ(window->pos(), QPoint(0, 599 - 225));
    release(window.get(), QPoint(-500, 2000));
    // The spy sees two geometry changes over this gesture, and the last one carries the final
    // geometry.
    EXPECT_EQ(geo.size(), 2);
    EXPECT_EQ(geo.last().first().toRect(), window->geometry());

    // With moving turned off, a press and drag leave the window where the clamped drag put it.
    window->setMovable(false);
    hover(window.get(), window->mapToGlobal(QPoint(50, 50)));
    press(window.get(), window->mapToGlobal(QPoint(50, 50)));
    dragTo(window.get(), QPoint(300, 300));
    EXPECT_EQ(window->pos(), QPoint(0, 599 - 225));
    release(window.get(), QPoint(300, 300));
}

// One hover probe: the pointer position in window coordinates, the corner the widget should report
// and the cursor shape it should set.
struct CornerCase
{
    const char *name;
    QPoint hoverLocal;
    int corner;
    Qt::CursorShape cursor;
};

TEST_F(CameraWindow, CornerZonesSetCornerAndCursor)
{
    // The top-left zone takes (10, 10) but not (11, 11). Top-left and bottom-right use the FDiag
    // cursor; the other two corners use BDiag.
    const CornerCase cases[] = {
        { "top-left", { 0, 0 }, KsCameraWidget::TopLeft, Qt::SizeFDiagCursor },
        { "top-left edge of zone", { 10, 10 }, KsCameraWidget::TopLeft, Qt::SizeFDiagCursor },
        { "bottom-right", { 399, 224 }, KsCameraWidget::BottomRight, Qt::SizeFDiagCursor },
        { "bottom-left", { 5, 220 }, KsCameraWidget::BottomLeft, Qt::SizeBDiagCursor },
        { "top-right", { 395, 3 }, KsCameraWidget::TopRight, Qt::SizeBDiagCursor },
        { "middle", { 200, 100 }, KsCameraWidget::NoCorner, Qt::ArrowCursor },
        { "just outside the zone", { 11, 11 }, KsCameraWidget::NoCorner, Qt::ArrowCursor },
    };
    for (const CornerCase &c : cases) {
        hover(window.get(), window->mapToGlobal(c.hoverLocal));
        EXPECT_EQ(window->corner(), c.corner) << c.name;
        EXPECT_EQ(window->cursor().shape(), c.cursor) << c.name;
    }
    // Once resizing is off, even the exact corner pixel reports no corner.
    window->setResizable(false);
    hover(window.get(), window->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(window->corner(), KsCameraWidget::NoCorner);
}

// One bottom-right drag: the global x the pointer goes to (y is 700 in the test), the geometry
// expected after the step and where the cursor should be. (-1, -1) means the cursor is not
// checked.
struct ResizeCase
{
    const char *name;
    int cursorX; // global
    QRect expected;
    QPoint cursorAfter;
};

TEST_F(CameraWindow, BottomRightResizeKeepsTheRatioNarrowOrOutOfBoundsChangesNothing)
{
    // The width follows the pointer and the height is width / (16/9), truncated. x 600 gives width
    // 500 and height 281.25 → 281, with the cursor put on (600, 381). x 450 would give width 350,
    // below the 400 default, so nothing changes. x 900 gives 800 x 450, whose right edge passes
    // 799.
    const ResizeCase cases[] = {
        { "wider", 600, QRect(100, 100, 500, 281), { 600, 100 + 281 } },
        { "narrower than the minimum", 450, QRect(100, 100, 400, 225), { -1, -1 } },
        // The right edge would reach past the bound: refused, but the cursor has moved.
        { "past the bounding rectangle", 900, QRect(100, 100, 400, 225), { 900, 100 + 450 } },
    };
    for (const ResizeCase &c : cases) {
        window->setGeometry(QRect(100, 100, 400, 225));
        // The real cursor is parked away from the corner and given time to get there, so the later
        // QCursor::pos check passes only if the resize step moved it.
        QCursor::setPos(5, 5);
        QTest::qWait(20);
        const QPoint corner = window->mapToGlobal(QPoint(399, 224));
        hover(window.get(), corner);
        // If the hover missed the corner zone, the press would start a move instead of a resize.
        ASSERT_EQ(window->corner(), KsCameraWidget::BottomRight);
        press(window.get(), corner);
        dragTo(window.get(), QPoint(c.cursorX, 700));
        EXPECT_EQ(window->geometry(), c.expected) << c.name;
        if (c.cursorAfter != QPoint(-1, -1)) {
            EXPECT_EQ(QCursor::pos(), c.cursorAfter) << c.name;
        }
        // Released at the drag point so the next case starts with no press pending.
        release(window.get(), QPoint(c.cursorX, 700));
    }
}

TEST_F(CameraWindow, TopLeftResizeStopsAtTheBound)
{
    // The bound is now (50, 50)-(749, 549). The window's bottom-right (499, 324) stays fixed while
    // the top-left corner moves.
    window->setBoundRect(QRect(50, 50, 700, 500));
    const QPoint corner = window->mapToGlobal(QPoint(0, 0));
    hover(window.get(), corner);
    press(window.get(), corner);
    dragTo(window.get(), QPoint(60, 0));
    // Left 60, width 440: top = 324 - 440 / (16/9) = 76 lies inside the bound.
    EXPECT_EQ(window->geometry(), QRect(QPoint(60, 76), QPoint(499, 324)));
    // Left 20 would pass the bound's left edge 50, so the step is refused and the previous
    // geometry stays.
    dragTo(window.get(), QPoint(20, 0));
    EXPECT_EQ(window->geometry(), QRect(QPoint(60, 76), QPoint(499, 324)));
    release(window.get(), QPoint(20, 0));
}

TEST_F(CameraWindow, FullScreenIsDecidedByWhereThePressHappened)
{
    const QRect normal = window->geometry();
    // Full screen is expected to cover the primary screen's available geometry, not its whole
    // geometry.
    const QRect full = QGuiApplication::primaryScreen()->availableGeometry();
    // Press elsewhere, release on the button: nothing.
    clickAt(QPoint(100, 100), buttonCentre());
    EXPECT_FALSE(window->isFullScreenShown());
    // Only the size is compared, since a press off the button followed by a drag may move the
    // window. The setGeometry below puts it back before the next click.
    EXPECT_EQ(window->size(), normal.size());

    window->setGeometry(normal);
    // Press on the button, release elsewhere: full screen.
    clickAt(buttonCentre(), buttonCentre());
    ASSERT_TRUE(window->isFullScreenShown());
    EXPECT_EQ(window->geometry(), full);
    // The button's style sheet names a different picture in each state, so the check reads which
    // picture name it holds.
    EXPECT_TRUE(window->decoration()->fullButton()->styleSheet().contains("camera_restore.png"));
    EXPECT_TRUE(window->isVisible());
    QTest::qWait(50);
    clickAt(buttonCentre(), buttonCentre());
    EXPECT_FALSE(window->isFullScreenShown());
    // Leaving full screen restores exactly the geometry the window had before.
    EXPECT_EQ(window->geometry(), normal);
    EXPECT_TRUE(window->decoration()->fullButton()->styleSheet().contains("camera_full_screen.png"));
}

TEST_F(CameraWindow, HiddenButtonDoesNothing)
{
    const QRect normal = window->geometry();
    // Taken before hiding, so the clicks land where the button was shown.
    const QPoint where = buttonCentre();
    window->setFullBtnVisible(false);
    clickAt(where, where);
    EXPECT_FALSE(window->isFullScreenShown());
    EXPECT_EQ(window->geometry(), normal);

    window->setFullBtnVisible(true);
    // With the button set visible but the decoration hidden, the same click still does nothing.
    window->setDecorationVisible(false);
    clickAt(where, where);
    EXPECT_FALSE(window->isFullScreenShown());
}

TEST_F(CameraWindow, ResetSizeLeavesFullScreenAtTheCurrentCorner)
{
    clickAt(buttonCentre(), buttonCentre());
    ASSERT_TRUE(window->isFullScreenShown());
    // resetSize during full screen leaves full screen and applies the default size.
    window->resetSize();
    EXPECT_FALSE(window->isFullScreenShown());
    EXPECT_EQ(window->size(), window->defaultSize());
}

// Y, U, V of a flat test picture and the RGB the conversion gives for them.
struct Yuv
{
    // Each component is a byte value, 0 to 255, as stored in the frame's planes.
    int y;
    int u;
    int v;
};

// Each component is scaled to 0..1, and U and V are centred on 0.5. Each channel is clamped to
// 0..1 before scaling back to 255 and rounding. Mid-grey (128, 128, 128) gives about (129, 128,
// 129).
QColor expectedRgb(const Yuv &c)
{
    const double y = c.y / 255.0;
    const double u = c.u / 255.0 - 0.5;
    const double v = c.v / 255.0 - 0.5;
    auto channel = [](double x) { return int(std::lround(std::min(1.0, std::max(0.0, x)) * 255.0)); };
    return QColor(channel(y + 1.13983 * v), channel(y - 0.39465 * u - 0.58060 * v), channel(y + 2.03211 * u));
}

KsCameraFrame flatFrame(int width, int height, const Yuv &c)
{
    // Planar 4:2:0 layout: a full luma plane, then a quarter-size U plane, then a quarter-size V
    // plane. 64 x 36 gives 2304 + 576 + 576 = 3456 bytes. Width times height must divide by 4 for
    // the plane borders to fall exactly.
    std::vector<uchar> bytes(size_t(width * height * 3 / 2));
    std::fill(bytes.begin(), bytes.begin() + width * height, uchar(c.y));
    std::fill(bytes.begin() + width * height, bytes.begin() + width * height * 5 / 4, uchar(c.u));
    std::fill(bytes.begin() + width * height * 5 / 4, bytes.end(), uchar(c.v));
    // The renderer accepts data only from a frame published this way, as the stray-pointer test
    // below shows.
    return KsCameraFrame::publish(bytes.data(), int(bytes.size()), width, height);
}

TEST(CameraRenderer, DrawsTheShaderColoursOfAKnownFrame)
{
    KsCameraRenderWidget renderer;
    renderer.resize(160, 90);
    renderer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&renderer));
    // Five flat colours, each one Y, U, V triple filling its whole plane.
    const Yuv colours[] = { { 128, 128, 128 }, { 81, 90, 240 }, { 145, 54, 34 }, { 41, 240, 110 }, { 235, 128, 128 } };
    for (const Yuv &c : colours) {
        const KsCameraFrame frame = flatFrame(64, 36, c);
        renderer.slotReceiveVideoFrame(const_cast<uchar *>(frame.data()), 64, 36);
        const QImage image = renderer.grabFramebuffer();
        // Each channel of the centre pixel may differ from expectedRgb by up to 3.
        const QColor got = image.pixelColor(80, 45);
        const QColor want = expectedRgb(c);
        EXPECT_NEAR(got.red(), want.red(), 3) << c.y << "," << c.u << "," << c.v;
        EXPECT_NEAR(got.green(), want.green(), 3) << c.y << "," << c.u << "," << c.v;
        EXPECT_NEAR(got.blue(), want.blue(), 3) << c.y << "," << c.u << "," << c.v;
    }
    // The last draw is saved in the working directory as a test artefact.
    renderer.grabFramebuffer().save(QDir::current().filePath("screenshot_overlay_camera_renderer.png"));
}

TEST(CameraRenderer, PlanesKeepTheirPlaceWhenChromaRowsAreNotFourBytesWide)
{
    // 36 x 20: chroma rows of 18 bytes. Left half red-ish, right half blue-ish.
    const int w = 36;
    const int h = 20;
    std::vector<uchar> bytes(size_t(w * h * 3 / 2), 0);
    for (int y = 0; y < h; ++y)
        std::fill_n(bytes.begin() + y * w, w, uchar(120));
    for (int plane = 0; plane < 2; ++plane) {
        // Plane 0 is U and plane 1 is V. With 18 x 10 chroma planes, U starts at byte 720 and V at
        // 900. The left half gets U 90 and V 240 (reddish); the right half gets U 240 and V 110
        // (bluish).
        uchar *p = bytes.data() + w * h + plane * (w / 2) * (h / 2);
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w / 2; ++x)
                p[y * (w / 2) + x] = x < w / 4 ? (plane == 0 ? 90 : 240) : (plane == 0 ? 240 : 110);
    }
    const KsCameraFrame frame = KsCameraFrame::publish(bytes.data(), int(bytes.size()), w, h);
    KsCameraRenderWidget renderer;
    renderer.resize(360, 200);
    renderer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&renderer));
    renderer.slotReceiveVideoFrame(const_cast<uchar *>(frame.data()), w, h);
    const QImage image = renderer.grabFramebuffer();
    // Sample every row near both sides: a sheared upload would mix the halves lower down.
    for (int y = 10; y < 200; y += 30) {
        const QColor left = image.pixelColor(40, y);
        const QColor right = image.pixelColor(320, y);
        EXPECT_GT(left.red(), left.blue()) << "row " << y;
        EXPECT_GT(right.blue(), right.red()) << "row " << y;
    }
}

TEST(CameraRenderer, IgnoresPointersThatAreNoCameraCopyAndDrawsNothingBeforeTheFirst)
{
    KsCameraRenderWidget renderer;
    renderer.resize(64, 36);
    renderer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&renderer));
    // Grabbing paints the widget, so drawnFrames staying 0 shows nothing is drawn before a frame
    // arrives.
    renderer.grabFramebuffer();
    EXPECT_EQ(renderer.drawnFrames(), 0u);
    std::vector<uchar> stray(64 * 36 * 3 / 2, 200);
    // A buffer of the right size that did not come from KsCameraFrame::publish is not counted as
    // received.
    renderer.slotReceiveVideoFrame(stray.data(), 64, 36);
    EXPECT_EQ(renderer.receivedFrames(), 0u);

    // A camera copy smaller than the size it claims is refused too.
    const KsCameraFrame small = flatFrame(16, 16, { 100, 100, 100 });
    // A 16 x 16 frame holds 384 bytes, fewer than the 3456 a 64 x 36 frame needs.
    renderer.slotReceiveVideoFrame(const_cast<uchar *>(small.data()), 64, 36);
    EXPECT_EQ(renderer.receivedFrames(), 0u);

    const KsCameraFrame good = flatFrame(64, 36, { 100, 100, 100 });
    renderer.slotReceiveVideoFrame(const_cast<uchar *>(good.data()), 64, 36);
    EXPECT_EQ(renderer.receivedFrames(), 1u);
    // The accepted frame is drawn at the next paint, which grabFramebuffer triggers.
    renderer.grabFramebuffer();
    EXPECT_EQ(renderer.drawnFrames(), 1u);
}

TEST(CameraWindowOnScreen, ShowsTheCameraPictureWithItsDecoration)
{
    KsCameraWidget window(1.0);
    window.move(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const KsCameraFrame frame = flatFrame(1280, 720, { 81, 90, 240 });
    // A 1280 x 720 frame matches the window's default 16:9 shape.
    window.slotReceiveVideoFrame(const_cast<uchar *>(frame.data()), 1280, 720);
    // The screen shows it once the window and the compositor have painted: soon, later on a
    // busy machine.
    const QColor want = expectedRgb({ 81, 90, 240 });
    QImage shot;
    QColor middle;
    // Polls the screen for up to 10 seconds until the pixel at half width and one third height is
    // within 6 of the expected red and blue. Green is not compared.
    QTest::qWaitFor(
        [&] {
            shot = QGuiApplication::primaryScreen()
                       ->grabWindow(0, window.x(), window.y(), window.width(), window.height())
                       .toImage();
            middle = shot.pixelColor(shot.width() / 2, shot.height() / 3);
            return std::abs(middle.red() - want.red()) <= 6 && std::abs(middle.blue() - want.blue()) <= 6;
        },
        10000);
    // The last grab is saved whether or not it matched, then checked.
    shot.save(QDir::current().filePath("screenshot_overlay_camera_window.png"));
    EXPECT_NEAR(middle.red(), want.red(), 6);
    EXPECT_NEAR(middle.blue(), want.blue(), 6);
}

} // namespace
