/*
 * Sets the Caps Lock state of the default X display by locking or unlocking the core keyboard's
 * Lock modifier, then syncing.
 */
#include "LoginWidgetsSupport.h"

// After Qt: X11's macros clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <memory>

bool setDisplayCapsLock(bool on)
{
    const std::unique_ptr<Display, int (*)(Display *)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display)
        return false;
    XkbLockModifiers(display.get(), XkbUseCoreKbd, LockMask, on ? LockMask : 0);
    XSync(display.get(), False);
    return true;
}
