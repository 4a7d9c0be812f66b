/*
 * Uses a short-lived connection to find the primary screen's rectangle. It starts from the whole
 * root window and narrows it to the CRTC of the XRandR primary output when that output has a CRTC
 * of nonzero size.
 */
#include "X11PrimaryScreen.h"

#include "X11Connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

X11Rect X11PrimaryScreen::geometry()
{
    X11Connection connection;
    if (!connection.open())
        return X11Rect {};
    Display *dpy = connection.display();
    const Window root = DefaultRootWindow(dpy);
    X11Rect rootRect { 0, 0, DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy)) };

    int eventBase = 0, errorBase = 0;
    if (!XRRQueryExtension(dpy, &eventBase, &errorBase))
        return rootRect;
    X11Rect result = rootRect;
    const RROutput primary = XRRGetOutputPrimary(dpy, root);
    // A primary of 0 (none set) skips the resource query and keeps the root rect.
    XRRScreenResources *resources = primary ? XRRGetScreenResourcesCurrent(dpy, root) : nullptr;
    if (resources) {
        XRROutputInfo *output = XRRGetOutputInfo(dpy, resources, primary);
        if (output && output->crtc) {
            XRRCrtcInfo *crtc = XRRGetCrtcInfo(dpy, resources, output->crtc);
            // An output without a CRTC, or a CRTC of zero size, leaves the root rect in place.
            if (crtc && crtc->width > 0 && crtc->height > 0)
                result = X11Rect { crtc->x, crtc->y, int(crtc->width), int(crtc->height) };
            if (crtc)
                XRRFreeCrtcInfo(crtc);
        }
        if (output)
            XRRFreeOutputInfo(output);
        XRRFreeScreenResources(resources);
    }
    // Errors raised by the queries are cleared here, and the connection closes when it leaves
    // scope.
    connection.takeError();
    return result;
}
