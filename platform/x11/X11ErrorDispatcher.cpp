/*
 * Routes Xlib's single process-wide error callback to per-display receivers kept in a
 * mutex-guarded map. Each Display's Entry holds a handler from addDisplay and the innermost live
 * X11ErrorTrap. onError prefers the trap, then the handler, then a logged warning, and passes
 * displays without an entry to the handler that was installed earlier. Traps stack per display
 * through m_outer.
 */
#include "X11ErrorDispatcher.h"

#include <QDebug>

#include <X11/Xlib.h>

#include <map>
#include <mutex>

namespace {

struct Entry
{
    X11ErrorDispatcher::Handler handler;
    X11ErrorTrap *trap = nullptr;
};

std::mutex g_mutex;
std::map<Display *, Entry> g_displays;
XErrorHandler g_previous = nullptr;
std::once_flag g_installed;

int onError(Display *display, XErrorEvent *event);

} // namespace

// Gives onError write access to a trap's private error code through the friend declaration.
struct X11ErrorAccess
{
    static int &code(X11ErrorTrap *trap) { return trap->m_errorCode; }
};

namespace {

int onError(Display *display, XErrorEvent *event)
{
    X11ErrorDispatcher::Handler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_displays.find(display);
        if (it == g_displays.end()) {
            XErrorHandler previous = g_previous;
            return previous ? previous(display, event) : 0;
        }
        if (it->second.trap) {
            int &code = X11ErrorAccess::code(it->second.trap);
            // Only the first error in a trap's lifetime is kept.
            if (!code)
                code = event->error_code;
            return 0;
        }
        // The handler is copied out and run after the lock is released, so a handler that calls
        // back into the dispatcher does not deadlock on the non-recursive mutex.
        handler = it->second.handler;
    }
    if (handler) {
        handler(X11Error{event->error_code, event->request_code, event->minor_code, event->resourceid});
    } else {
        char text[256] = {};
        XGetErrorText(display, event->error_code, text, sizeof text);
        qWarning() << "X11ErrorDispatcher::onError" << text << "request" << event->request_code << "."
                   << event->minor_code;
    }
    return 0;
}

} // namespace

void X11ErrorDispatcher::install()
{
    std::call_once(g_installed, [] {
        XInitThreads();
        g_previous = XSetErrorHandler(&onError);
    });
}

void X11ErrorDispatcher::addDisplay(Display *display, Handler handler)
{
    install();
    std::lock_guard<std::mutex> lock(g_mutex);
    g_displays[display].handler = std::move(handler);
}

void X11ErrorDispatcher::removeDisplay(Display *display)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_displays.erase(display);
}

X11ErrorTrap::X11ErrorTrap(Display *display)
    : m_display(display)
{
    X11ErrorDispatcher::install();
    // Syncing before the trap takes over sends errors of earlier requests to the previous receiver
    // rather than to this trap.
    XSync(m_display, False);
    std::lock_guard<std::mutex> lock(g_mutex);
    Entry &entry = g_displays[m_display];
    m_outer = entry.trap;
    entry.trap = this;
}

X11ErrorTrap::~X11ErrorTrap()
{
    XSync(m_display, False);
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_displays.find(m_display);
    if (it == g_displays.end())
        return;
    it->second.trap = m_outer;
    // An entry created only for traps is dropped once neither a trap nor a handler remains.
    if (!it->second.trap && !it->second.handler)
        g_displays.erase(it);
}

bool X11ErrorTrap::failed()
{
    XSync(m_display, False);
    return m_errorCode != 0;
}
