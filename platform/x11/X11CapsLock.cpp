#include "X11CapsLock.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <memory>

namespace {

struct DisplayCloser
{
    void operator()(Display *display) const { XCloseDisplay(display); }
};

} // namespace

bool X11CapsLock::isOn()
{
    // A connection of its own: the caller may run without Qt's X11 platform.
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    XkbStateRec state {};
    if (XkbGetState(display.get(), XkbUseCoreKbd, &state) != Success)
        return false;
    return (state.locked_mods & LockMask) != 0;
}
