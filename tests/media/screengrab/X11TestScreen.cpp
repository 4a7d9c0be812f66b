/*
 * Small Xlib helpers that put known content on the test display and drive the pointer. Every
 * window and every free function opens its own connection through openDisplay, which registers an
 * error handler for it, and closes it through closeDisplay. TestWindow paints fixed colour blocks
 * and can poll the screen until they show. AnimatedWindow repaints from its own thread until its
 * destructor stops and joins that thread. screenPixel, movePointer and clickButton each open and
 * close a connection per call.
 */
#include "X11TestScreen.h"

#include <X11ErrorDispatcher.h>

#include <chrono>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

Display *openDisplay()
{
    X11ErrorDispatcher::install();
    Display *dpy = XOpenDisplay(nullptr);
    if (dpy)
        X11ErrorDispatcher::addDisplay(dpy, [](const X11Error &) {});
    return dpy;
}

void closeDisplay(Display *dpy)
{
    if (!dpy)
        return;
    X11ErrorDispatcher::removeDisplay(dpy);
    XCloseDisplay(dpy);
}

Window makeWindow(Display *dpy, int x, int y, int width, int height)
{
    XSetWindowAttributes attrs {};
    // The window manager does not manage an override-redirect window, so it appears exactly at x,
    // y without decorations.
    attrs.override_redirect = True;
    attrs.background_pixel = BlackPixel(dpy, DefaultScreen(dpy));
    const Window w = XCreateWindow(dpy, DefaultRootWindow(dpy), x, y, unsigned(width), unsigned(height), 0,
        CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
    XMapRaised(dpy, w);
    // XSync waits until the server has created and mapped the window, before callers paint or read
    // pixels.
    XSync(dpy, False);
    return w;
}

} // namespace

bool haveDisplay()
{
    Display *dpy = openDisplay();
    const bool ok = dpy != nullptr;
    closeDisplay(dpy);
    return ok;
}

TestWindow::TestWindow(int x, int y, int width, int height, std::vector<ColourBlock> blocks, uint32_t cursorRgb)
    : m_x(x)
    , m_y(y)
    , m_width(width)
    , m_height(height)
    , m_blocks(std::move(blocks))
{
    m_display = openDisplay();
    if (!m_display)
        return;
    m_window = makeWindow(m_display, x, y, width, height);
    if (cursorRgb) {
        const Window root = DefaultRootWindow(m_display);
        // A 1-bit 16 x 16 pixmap filled with 1s serves as both shape and mask, so every cursor
        // pixel is opaque and drawn in fg.
        Pixmap shape = XCreatePixmap(m_display, root, 16, 16, 1);
        GC gc = XCreateGC(m_display, shape, 0, nullptr);
        XSetForeground(m_display, gc, 1);
        XFillRectangle(m_display, shape, gc, 0, 0, 16, 16);
        XFreeGC(m_display, gc);
        XColor fg {}, bg {};
        // Each 8-bit channel is scaled to the 16-bit XColor range by 257, so 0xFF becomes 0xFFFF
        // and 0x80 becomes 0x8080.
        fg.red = uint16_t(((cursorRgb >> 16) & 0xFF) * 257);
        fg.green = uint16_t(((cursorRgb >> 8) & 0xFF) * 257);
        fg.blue = uint16_t((cursorRgb & 0xFF) * 257);
        fg.flags = bg.flags = DoRed | DoGreen | DoBlue;
        m_cursor = XCreatePixmapCursor(m_display, shape, shape, &fg, &bg, 0, 0);
        // The cursor keeps what it needs from the pixmap, so the pixmap can be freed at once.
        XFreePixmap(m_display, shape);
        XDefineCursor(m_display, m_window, m_cursor);
    }
    paint();
}

TestWindow::~TestWindow()
{
    if (!m_display)
        return;
    XDestroyWindow(m_display, m_window);
    if (m_cursor)
        XFreeCursor(m_display, m_cursor);
    XSync(m_display, False);
    closeDisplay(m_display);
}

void TestWindow::paint()
{
    GC gc = XCreateGC(m_display, m_window, 0, nullptr);
    for (const ColourBlock &b : m_blocks) {
        // The 0xRRGGBB value is used directly as the pixel value, which gives that colour on a
        // 24-bit TrueColor visual.
        XSetForeground(m_display, gc, b.rgb);
        XFillRectangle(m_display, m_window, gc, b.x, b.y, unsigned(b.width), unsigned(b.height));
    }
    XFreeGC(m_display, gc);
    XSync(m_display, False);
}

bool TestWindow::waitShown()
{
    if (!m_display || m_blocks.empty())
        return false;
    const ColourBlock &b = m_blocks.front();
    // Makes up to 200 tries 25 ms apart, about 5 seconds. It repaints on each try, so content
    // drawn before the window reached the screen is drawn again.
    for (int i = 0; i < 200; ++i) {
        paint();
        // Samples the centre of the first block in screen coordinates. For a window at 100, 100
        // with a 40 x 30 block at 10, 20, it samples 130, 135.
        if (screenPixel(m_x + b.x + b.width / 2, m_y + b.y + b.height / 2) == b.rgb)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

AnimatedWindow::AnimatedWindow(int x, int y, int width, int height)
    : m_width(width)
    , m_height(height)
{
    m_display = openDisplay();
    if (!m_display)
        return;
    m_window = makeWindow(m_display, x, y, width, height);
    // The thread starts only after the window exists; until the destructor joins it, only run uses
    // m_display and m_window.
    m_thread = std::thread(&AnimatedWindow::run, this);
}

AnimatedWindow::~AnimatedWindow()
{
    m_stop = true;
    // Joining before XDestroyWindow keeps the thread from drawing into a destroyed window or on a
    // closed connection.
    if (m_thread.joinable())
        m_thread.join();
    if (!m_display)
        return;
    XDestroyWindow(m_display, m_window);
    XSync(m_display, False);
    closeDisplay(m_display);
}

void AnimatedWindow::run()
{
    GC gc = XCreateGC(m_display, m_window, 0, nullptr);
    uint32_t colour = 0x102030;
    while (!m_stop) {
        // A linear congruential step kept to 24 bits gives a new pseudo-random colour about every
        // 10 ms, so the window's content keeps changing.
        colour = (colour * 1103515245u + 12345u) & 0xFFFFFF;
        XSetForeground(m_display, gc, colour);
        XFillRectangle(m_display, m_window, gc, 0, 0, unsigned(m_width), unsigned(m_height));
        XSync(m_display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XFreeGC(m_display, gc);
}

uint32_t screenPixel(int x, int y)
{
    Display *dpy = openDisplay();
    if (!dpy)
        return 0;
    // If XGetImage fails, the result is 0xFFFFFFFF, which no 24-bit pixel can equal; with no
    // display the result is 0.
    uint32_t rgb = 0xFFFFFFFF;
    XImage *image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image) {
        rgb = uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFF;
        XDestroyImage(image);
    }
    closeDisplay(dpy);
    return rgb;
}

bool movePointer(int x, int y)
{
    Display *dpy = openDisplay();
    if (!dpy)
        return false;
    bool there = false;
    // Screen -1 moves the pointer on the current screen.
    XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
    XSync(dpy, False);
    // Polls up to 200 times, 5 ms apart (about one second), until the server reports the pointer's
    // root position at x, y.
    for (int i = 0; i < 200 && !there; ++i) {
        Window root, child;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rx, &ry, &wx, &wy, &mask);
        there = rx == x && ry == y;
        if (!there)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    closeDisplay(dpy);
    return there;
}

void clickButton(int button)
{
    Display *dpy = openDisplay();
    if (!dpy)
        return;
    // Press and release go out back to back, and XSync delivers both before the connection closes.
    XTestFakeButtonEvent(dpy, unsigned(button), True, CurrentTime);
    XTestFakeButtonEvent(dpy, unsigned(button), False, CurrentTime);
    XSync(dpy, False);
    closeDisplay(dpy);
}
