#pragma once

#include "X11Connection.h"
#include "X11Rect.h"

// Plain screen reads with XGetImage on a connection of its own: slower than shared memory,
// but needs no extension.
class X11ImageGrabber
{
public:
    bool open();
    void close() { m_connection.close(); }
    bool isOpen() const { return m_connection.isOpen(); }
    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }

    // Reads rect into dst as packed BGRA rows; the part off the screen becomes black.
    // False when the server gives no image.
    bool grab(const X11Rect &rect, unsigned char *dst);

private:
    X11Connection m_connection;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
};
