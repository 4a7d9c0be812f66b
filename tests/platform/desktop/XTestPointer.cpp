/*
 * Drives the test X server's pointer through the XTest extension, on a display connection that the
 * constructor opens and the destructor closes. Each move or button event is followed by XSync, so
 * the server has handled it before the call returns. click and drag are built from moveTo, press
 * and release, in that order. X errors on this connection are reported as warnings through
 * X11ErrorDispatcher.
 */
#include "XTestPointer.h"

#include "X11ErrorDispatcher.h"

#include <QDebug>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

XTestPointer::XTestPointer()
{
    X11ErrorDispatcher::install();
    m_display = XOpenDisplay(nullptr);
    if (m_display) {
        X11ErrorDispatcher::addDisplay(
            m_display, [](const X11Error &error) { qWarning() << "XTestPointer: X error" << error.errorCode; });
    }
}

XTestPointer::~XTestPointer()
{
    if (!m_display)
        return;
    X11ErrorDispatcher::removeDisplay(m_display);
    XCloseDisplay(m_display);
}

void XTestPointer::sync()
{
    XSync(m_display, False);
}

void XTestPointer::moveTo(const QPoint &pos)
{
    // A screen of -1 means the connection's current screen, and the coordinates are absolute on
    // it.
    XTestFakeMotionEvent(m_display, -1, pos.x(), pos.y(), CurrentTime);
    sync();
}

void XTestPointer::press()
{
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    sync();
}

void XTestPointer::release()
{
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    sync();
}

void XTestPointer::click(const QPoint &pos)
{
    moveTo(pos);
    press();
    release();
}

void XTestPointer::drag(const QPoint &from, const QPoint &to)
{
    moveTo(from);
    press();
    // A few steps, so the receiver sees moves with the button held.
    for (int i = 1; i <= 4; ++i)
        moveTo(from + (to - from) * i / 4);
    // The fourth step lands exactly on to. For example, from (0,0) to (100,40) the pointer passes
    // (25,10), (50,20), (75,30) and (100,40) before the button goes up.
    release();
}
