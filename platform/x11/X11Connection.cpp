/*
 * Owns one Xlib display and a heap-allocated flag. The dispatcher's handler for that display sets
 * the flag on any X error, and takeError reads and clears it atomically.
 */
#include "X11Connection.h"

#include "X11ErrorDispatcher.h"

#include <X11/Xlib.h>

#include <atomic>

struct X11Connection::ErrorFlag
{
    std::atomic<bool> raised { false };
};

X11Connection::~X11Connection()
{
    close();
}

bool X11Connection::open()
{
    close();
    X11ErrorDispatcher::install();
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return false;
    m_flag = new ErrorFlag;
    ErrorFlag *flag = m_flag;
    X11ErrorDispatcher::addDisplay(m_display, [flag](const X11Error &) { flag->raised = true; });
    return true;
}

void X11Connection::close()
{
    if (m_display) {
        // The display is unregistered before the flag is deleted, so no handler can touch freed
        // memory.
        X11ErrorDispatcher::removeDisplay(m_display);
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
    delete m_flag;
    m_flag = nullptr;
}

bool X11Connection::takeError()
{
    return m_flag && m_flag->raised.exchange(false);
}
