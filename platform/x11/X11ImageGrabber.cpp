/*
 * Grabs screen rectangles with plain XGetImage over its own connection. open caches the default
 * screen's size; grab clips each request to that size and lets copyIntoFrame fill the rest of the
 * frame with black.
 */
#include "X11ImageGrabber.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

bool X11ImageGrabber::open()
{
    if (!m_connection.open())
        return false;
    Display *dpy = m_connection.display();
    m_screenWidth = DisplayWidth(dpy, DefaultScreen(dpy));
    m_screenHeight = DisplayHeight(dpy, DefaultScreen(dpy));
    return true;
}

bool X11ImageGrabber::grab(const X11Rect &rect, unsigned char *dst)
{
    if (!m_connection.isOpen() || rect.isEmpty())
        return false;
    const X11Rect onScreen = intersectScreen(rect, m_screenWidth, m_screenHeight);
    if (onScreen.isEmpty()) {
        // A rect wholly off the screen needs no server round trip: the whole frame is just zeroed.
        copyIntoFrame(nullptr, 0, onScreen, dst, rect);
        return true;
    }
    Display *dpy = m_connection.display();
    XImage *image = XGetImage(dpy, DefaultRootWindow(dpy), onScreen.x, onScreen.y, unsigned(onScreen.width),
        unsigned(onScreen.height), AllPlanes, ZPixmap);
    m_connection.takeError();
    if (!image)
        return false;
    // Only 32-bit pixels match the 4-bytes-per-pixel layout that copyIntoFrame expects; any other
    // depth makes grab fail.
    const bool usable = image->bits_per_pixel == 32;
    if (usable)
        copyIntoFrame(reinterpret_cast<unsigned char *>(image->data), image->bytes_per_line, onScreen, dst, rect);
    XDestroyImage(image);
    return usable;
}
