#pragma once

#include <QPoint>

typedef struct _XDisplay Display;

// Moves the real pointer of the test X server and clicks, on a connection of its own, as a
// user would: the server delivers the events to whatever window is under the pointer.
class XTestPointer
{
public:
    XTestPointer();
    ~XTestPointer();
    XTestPointer(const XTestPointer &) = delete;
    XTestPointer &operator=(const XTestPointer &) = delete;

    bool isOpen() const { return m_display != nullptr; }
    void moveTo(const QPoint &pos);
    void press();
    void release();
    void click(const QPoint &pos);
    void drag(const QPoint &from, const QPoint &to);

private:
    void sync();
    Display *m_display = nullptr;
};

// Runs the event loop until done() holds or timeoutMs passed; returns done().
template <typename Condition> bool waitFor(Condition done, int timeoutMs = 5000);

#include "XTestPointerWait.h"
