/*
 * Listens for raw pointer button presses and releases from all master devices through XInput2,
 * over a connection of its own. open checks the extension and selects the events on the root
 * window. run blocks in poll on the X socket and a stop descriptor, and dispatchPending hands
 * queued events to the handler on the calling thread.
 */
#include "X11RawButtonHook.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <poll.h>

bool X11RawButtonHook::open()
{
    if (!m_connection.open())
        return false;
    Display *dpy = m_connection.display();
    int event = 0, error = 0;
    // Asks for XInput 2.0; the server writes the version it supports back into major and minor.
    int major = 2, minor = 0;
    if (!XQueryExtension(dpy, "XInputExtension", &m_opcode, &event, &error)
        || XIQueryVersion(dpy, &major, &minor) != Success) {
        m_connection.close();
        return false;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1);
    // Syncing makes any error from the event selection arrive now, so takeError can reject a
    // server that refused it.
    XSync(dpy, False);
    if (m_connection.takeError()) {
        m_connection.close();
        return false;
    }
    return true;
}

void X11RawButtonHook::dispatchPending(const Handler &handler)
{
    Display *dpy = m_connection.display();
    while (XPending(dpy) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        XGenericEventCookie *cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_opcode || !XGetEventData(dpy, cookie))
            continue;
        if (cookie->evtype == XI_RawButtonPress || cookie->evtype == XI_RawButtonRelease) {
            const auto *raw = static_cast<const XIRawEvent *>(cookie->data);
            handler(raw->detail, cookie->evtype == XI_RawButtonPress);
        }
        XFreeEventData(dpy, cookie);
    }
}

void X11RawButtonHook::run(int stopFd, const Handler &handler)
{
    if (!m_connection.isOpen())
        return;
    Display *dpy = m_connection.display();
    for (;;) {
        // Drains first because Xlib may already hold queued events that poll on the socket would
        // not report.
        dispatchPending(handler);
        pollfd fds[2] = { { stopFd, POLLIN, 0 }, { ConnectionNumber(dpy), POLLIN, 0 } };
        // A failed poll, such as one interrupted by a signal, is retried.
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[0].revents & POLLIN)
            return;
        if (fds[1].revents & (POLLERR | POLLHUP))
            return;
    }
}
