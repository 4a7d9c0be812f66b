#pragma once

// Kept free of Xlib's headers, whose macros clash with Qt's.
typedef struct _XDisplay Display;

// One private X connection, registered with the process-wide error dispatcher for its whole
// life. Errors on it only raise a flag the owner can read and clear.
class X11Connection
{
public:
    X11Connection() = default;
    ~X11Connection();
    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    // Opens $DISPLAY; false when no server answers.
    bool open();
    void close();
    Display *display() const { return m_display; }
    bool isOpen() const { return m_display != nullptr; }

    // True when an X error arrived since the last call.
    bool takeError();

private:
    Display *m_display = nullptr;
    struct ErrorFlag;
    ErrorFlag *m_flag = nullptr;
};
