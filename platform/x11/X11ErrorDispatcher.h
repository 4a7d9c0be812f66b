#pragma once

#include <functional>

// Kept free of Xlib's headers, whose macros clash with Qt's.
typedef struct _XDisplay Display;

struct X11Error
{
    unsigned char errorCode = 0;
    unsigned char requestCode = 0;
    unsigned char minorCode = 0;
    unsigned long resourceId = 0;
};

// One process-wide X error handler, dispatching by Display. Every layer that talks to X
// opens its own connection, registers it here, and never shares Qt's.
class X11ErrorDispatcher
{
public:
    using Handler = std::function<void(const X11Error &)>;

    // Installs the process handler once (and enables Xlib's thread support when called
    // before any other Xlib call). Safe to call any number of times.
    static void install();

    // Errors on this display go to handler; errors on displays nobody registered go to the
    // handler that was installed before ours.
    static void addDisplay(Display *display, Handler handler);
    static void removeDisplay(Display *display);

};

// Catches the errors of one display in a scope: XSync, then ask failed().
// Nests with a handler added through X11ErrorDispatcher; while a trap lives it gets the errors.
class X11ErrorTrap
{
public:
    explicit X11ErrorTrap(Display *display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap &) = delete;
    X11ErrorTrap &operator=(const X11ErrorTrap &) = delete;

    // Syncs with the server and tells whether an error arrived since the trap was made.
    bool failed();
    int errorCode() const { return m_errorCode; }

private:
    friend struct X11ErrorAccess;
    Display *m_display;
    X11ErrorTrap *m_outer = nullptr;
    int m_errorCode = 0;
};
