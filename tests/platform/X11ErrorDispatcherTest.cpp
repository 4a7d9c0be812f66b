/*
 * Checks that X11ErrorDispatcher sends each X error to the handler registered for the connection
 * it happened on. It also checks that an X11ErrorTrap on that connection takes the errors instead
 * of the handler while it lives, and that of nested traps only the innermost sees them.
 */
#include "X11ErrorDispatcher.h"


#include <memory>

#include <gtest/gtest.h>

// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

namespace {

struct DisplayCloser
{
    void operator()(Display *d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr openDisplay()
{
    return DisplayPtr(XOpenDisplay(nullptr));
}

// An id no client owns: any request on it fails with BadWindow.
constexpr Window kBogusWindow = 0x3fffffe;

} // namespace

TEST(X11ErrorDispatcher, ErrorsReachTheHandlerOfTheirOwnDisplay)
{
    DisplayPtr a = openDisplay(), b = openDisplay();
    ASSERT_TRUE(a && b) << "no X display";
    int onA = 0, onB = 0;
    unsigned char lastCode = 0;
    X11ErrorDispatcher::addDisplay(a.get(), [&](const X11Error &e) { ++onA; lastCode = e.errorCode; });
    X11ErrorDispatcher::addDisplay(b.get(), [&](const X11Error &) { ++onB; });

    XMapWindow(a.get(), kBogusWindow);
    // XMapWindow is only queued; XSync makes the server answer, so the BadWindow error has arrived
    // before the counts are checked.
    XSync(a.get(), False);
    EXPECT_EQ(onA, 1);
    EXPECT_EQ(onB, 0);
    EXPECT_EQ(lastCode, BadWindow);

    // The handlers capture locals by reference, so they are removed before those locals and the
    // connections go away.
    X11ErrorDispatcher::removeDisplay(a.get());
    X11ErrorDispatcher::removeDisplay(b.get());
}

TEST(X11ErrorDispatcher, TrapCatchesInsteadOfTheHandlerAndNests)
{
    DisplayPtr d = openDisplay();
    ASSERT_TRUE(d) << "no X display";
    int handled = 0;
    X11ErrorDispatcher::addDisplay(d.get(), [&](const X11Error &) { ++handled; });
    {
        X11ErrorTrap outer(d.get());
        {
            X11ErrorTrap inner(d.get());
            EXPECT_FALSE(inner.failed());
            XMapWindow(d.get(), kBogusWindow);
            // No XSync stands between the request and this check, so failed() is expected to bring
            // in the pending error itself.
            EXPECT_TRUE(inner.failed());
            EXPECT_EQ(inner.errorCode(), BadWindow);
        }
        // The inner trap took the error, so the outer one sees nothing.
        EXPECT_FALSE(outer.failed());
    }
    EXPECT_EQ(handled, 0);

    // With the traps gone, the same failing request reaches the registered handler again.
    XMapWindow(d.get(), kBogusWindow);
    XSync(d.get(), False);
    EXPECT_EQ(handled, 1);
    X11ErrorDispatcher::removeDisplay(d.get());
}
