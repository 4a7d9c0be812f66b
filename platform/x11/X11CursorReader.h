#pragma once

#include "X11Connection.h"

#include <cstdint>
#include <vector>

// The pointer as it is on screen: position, hot spot and image (straight, not premultiplied,
// 0xAARRGGBB per pixel, rows top first).
struct X11CursorImage
{
    int x = 0;
    int y = 0;
    int hotX = 0;
    int hotY = 0;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// Reads the pointer through XFixes on a connection of its own.
class X11CursorReader
{
public:
    bool open();
    bool isOpen() const { return m_connection.isOpen(); }
    // False when there is no connection or the server gives no cursor image.
    bool read(X11CursorImage &out);

private:
    X11Connection m_connection;
    unsigned long m_serial = 0;
    bool m_haveImage = false;
};
