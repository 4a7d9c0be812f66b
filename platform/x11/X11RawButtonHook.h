#pragma once

#include "X11Connection.h"

#include <functional>

// Pointer buttons of every client, as XInput2 raw events on a connection of its own: the
// counterpart of a system-wide low-level mouse hook.
class X11RawButtonHook
{
public:
    // button is the X button number (1 left, 2 middle, 3 right, 4 to 7 the wheel, ...).
    using Handler = std::function<void(int button, bool pressed)>;

    // False when there is no display or no XInput 2.
    bool open();
    void close() { m_connection.close(); }

    // Delivers raw button events to handler until stopFd becomes readable (it is not read,
    // so a manual-reset event stays set) or the connection fails.
    void run(int stopFd, const Handler &handler);

private:
    void dispatchPending(const Handler &handler);

    X11Connection m_connection;
    int m_opcode = 0;
};
