/*
 * Sets and clears the pointer input shape of Qt top-level windows through the X shape extension. A
 * single ShapeConnection, opened on first use and only when Qt runs on xcb, holds a separate Xlib
 * display. It routes that display's errors to a logging handler and checks for version 1.1
 * support. setInputRegion scales the region to device pixels and replaces the window's input
 * shape, while clearInputRegion removes it. Both hold the connection's mutex and report an X error
 * as false.
 */
#include "DesktopInputShape.h"

#include "X11ErrorDispatcher.h"

#include <QDebug>
#include <QGuiApplication>
#include <QVector>
#include <QWidget>

#include <mutex>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace {

// The shape requests' own connection: layers never share Qt's, and the window ids are
// server-wide, so shaping Qt's windows from here is fine.
class ShapeConnection
{
public:
    // The dispatcher is installed before the display opens so that errors on this connection reach
    // the handler registered below.
    ShapeConnection()
    {
        X11ErrorDispatcher::install();
        m_display = XOpenDisplay(nullptr);
        if (!m_display) {
            qWarning() << "DesktopInputShape: cannot open the X display";
            return;
        }
        X11ErrorDispatcher::addDisplay(m_display, [](const X11Error &error) {
            qWarning() << "DesktopInputShape: X error" << error.errorCode << "request" << error.requestCode;
        });
        int eventBase = 0;
        int errorBase = 0;
        m_hasShape = XShapeQueryExtension(m_display, &eventBase, &errorBase);
        int major = 0;
        int minor = 0;
        // Input shapes came with version 1.1 of the extension.
        if (m_hasShape && XShapeQueryVersion(m_display, &major, &minor))
            m_hasShape = major > 1 || (major == 1 && minor >= 1);
        if (!m_hasShape)
            qWarning() << "DesktopInputShape: the X server has no input shapes";
    }
    ~ShapeConnection()
    {
        if (!m_display)
            return;
        X11ErrorDispatcher::removeDisplay(m_display);
        XCloseDisplay(m_display);
    }
    ShapeConnection(const ShapeConnection &) = delete;
    ShapeConnection &operator=(const ShapeConnection &) = delete;

    // Null when the server lacks input shapes, so connection() treats such a server like no X11 at
    // all.
    Display *display() const { return m_hasShape ? m_display : nullptr; }
    // Serialises requests on the shared display between threads, together with the error trap set
    // around each request.
    std::mutex &lock() { return m_lock; }

private:
    Display *m_display = nullptr;
    bool m_hasShape = false;
    std::mutex m_lock;
};

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

ShapeConnection *connection()
{
    if (!onX11())
        return nullptr;
    // Built once, on the first call under xcb, and kept until exit; a failed open or a missing
    // extension is not retried.
    static ShapeConnection shared;
    return shared.display() ? &shared : nullptr;
}

// Native window pixels: the region is given in device-independent pixels.
QVector<XRectangle> nativeRectangles(const QRegion &region, qreal ratio)
{
    QVector<XRectangle> out;
    out.reserve(region.rectCount());
    // Each rectangle is scaled and rounded separately, then narrowed to X's 16-bit fields. At
    // ratio 1.5, a rectangle at 10,10 of size 100x50 becomes 15,15 of size 150x75.
    for (const QRect &r : region) {
        XRectangle x;
        x.x = short(qRound(r.x() * ratio));
        x.y = short(qRound(r.y() * ratio));
        x.width = static_cast<unsigned short>(qRound(r.width() * ratio));
        x.height = static_cast<unsigned short>(qRound(r.height() * ratio));
        out.push_back(x);
    }
    return out;
}

} // namespace

bool DesktopInputShape::isSupported()
{
    return connection() != nullptr;
}

bool DesktopInputShape::setInputRegion(QWidget *window, const QRegion &region)
{
    ShapeConnection *shape = connection();
    if (!window || !shape)
        return false;
    QWidget *top = window->window();
    // winId() creates the native window when it has none yet.
    const Window id = Window(top->winId());
    QVector<XRectangle> rects = nativeRectangles(region, top->devicePixelRatioF());
    std::lock_guard<std::mutex> guard(shape->lock());
    X11ErrorTrap trap(shape->display());
    // ShapeSet replaces the whole input shape; an empty region passes no rectangles, which leaves
    // no input area at all.
    XShapeCombineRectangles(shape->display(), id, ShapeInput, 0, 0, rects.data(), rects.size(), ShapeSet, Unsorted);
    if (trap.failed()) {
        qWarning() << "DesktopInputShape::setInputRegion: refused, X error" << trap.errorCode();
        return false;
    }
    return true;
}

bool DesktopInputShape::clearInputRegion(QWidget *window)
{
    ShapeConnection *shape = connection();
    if (!window || !shape)
        return false;
    const Window id = Window(window->window()->winId());
    std::lock_guard<std::mutex> guard(shape->lock());
    X11ErrorTrap trap(shape->display());
    // No mask gives the window its default input shape back.
    XShapeCombineMask(shape->display(), id, ShapeInput, 0, 0, 0, ShapeSet);
    if (trap.failed()) {
        qWarning() << "DesktopInputShape::clearInputRegion: refused, X error" << trap.errorCode();
        return false;
    }
    return true;
}
