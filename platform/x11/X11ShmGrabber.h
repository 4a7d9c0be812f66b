#pragma once

#include "X11Connection.h"
#include "X11Rect.h"

#include <functional>
#include <memory>

// Fast screen reads: XShmGetImage of the root window into one shared segment made for the
// whole screen and reused, on a connection of its own. XDamage and XFixes cursor events tell
// whether anything changed since the last read (unless opened without watching changes).
class X11ShmGrabber
{
public:
    X11ShmGrabber();
    ~X11ShmGrabber();
    X11ShmGrabber(const X11ShmGrabber &) = delete;
    X11ShmGrabber &operator=(const X11ShmGrabber &) = delete;

    // False when there is no display or it lacks MIT-SHM, or DAMAGE or XFIXES when watching
    // changes.
    bool open(bool watchChanges = true);
    void close();
    bool isOpen() const;
    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }

    // The next waitForChange reports a change at once.
    void markChanged() { m_changed = true; }

    // Waits up to waitMs for the screen to change, or the pointer's position, shape or button
    // mask to change; extraChange is asked as well (may be empty). True on a change.
    bool waitForChange(int waitMs, const std::function<bool()> &extraChange);

    // Reads rect (root coordinates, any placement) into dst as packed BGRA rows of
    // rect.width x 4 bytes; the part off the screen becomes black. False on an X failure.
    bool grab(const X11Rect &rect, unsigned char *dst);
    // As grab, without the copy: reads rect into the shared segment and returns it (packed BGRA
    // rows of rect.width x 4 bytes, writable, valid until the next read). Null when the segment
    // cannot hold the frame as packed rows (rect not wholly on the screen, or padded rows) or on
    // an X failure (failed then says which).
    unsigned char *grabInPlace(const X11Rect &rect, bool &failed);

private:
    bool pollChanges();
    void clearChanges();
    bool ensureImage(int width, int height);

    struct State;
    std::unique_ptr<State> m_state;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    bool m_changed = true;
};
