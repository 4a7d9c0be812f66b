// Caps Lock follows the display's locked modifier.
#include "KsLoginUtils.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

// After the test framework: X11's macros (None, Bool) clash with its names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

void lockCaps(Display *display, bool on)
{
    XkbLockModifiers(display, XkbUseCoreKbd, LockMask, on ? LockMask : 0);
    XSync(display, False);
}

} // namespace

TEST(CapsLock, FollowsTheLockedModifier)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        GTEST_SKIP() << "no X display";
    lockCaps(display, true);
    const bool whenOn = isCapsLockOn();
    lockCaps(display, false);
    const bool whenOff = isCapsLockOn();
    XCloseDisplay(display);
    EXPECT_TRUE(whenOn);
    EXPECT_FALSE(whenOff);
}

TEST(CapsLock, FalseWithoutADisplay)
{
    ScopedEnv display("DISPLAY", ":987");
    EXPECT_FALSE(isCapsLockOn());
}
