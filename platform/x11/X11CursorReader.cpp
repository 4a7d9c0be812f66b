/*
 * Reads the pointer position, hot spot and image through XFixes over its own X11Connection,
 * converting the image from premultiplied to straight ARGB. The reader remembers the cursor
 * serial. A later read with the same serial and size updates only position and hot spot, and
 * assumes out still holds the pixels from the earlier read.
 */
#include "X11CursorReader.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>

bool X11CursorReader::open()
{
    m_haveImage = false;
    if (!m_connection.open())
        return false;
    int eventBase = 0, errorBase = 0;
    if (!XFixesQueryExtension(m_connection.display(), &eventBase, &errorBase)) {
        m_connection.close();
        return false;
    }
    return true;
}

bool X11CursorReader::read(X11CursorImage &out)
{
    if (!m_connection.isOpen())
        return false;
    XFixesCursorImage *image = XFixesGetCursorImage(m_connection.display());
    // Clears any error this request raised so it does not show up in a later takeError; a null
    // image is what marks failure here.
    m_connection.takeError();
    if (!image)
        return false;
    out.x = image->x;
    out.y = image->y;
    out.hotX = image->xhot;
    out.hotY = image->yhot;
    // The shape only needs converting when it changed.
    if (!m_haveImage || image->cursor_serial != m_serial || out.width != image->width || out.height != image->height) {
        out.width = image->width;
        out.height = image->height;
        const size_t count = size_t(image->width) * size_t(image->height);
        out.pixels.resize(count);
        for (size_t i = 0; i < count; ++i) {
            // XFixes hands 32-bit premultiplied ARGB in unsigned long (64 bits on x86-64).
            const uint32_t p = uint32_t(image->pixels[i] & 0xFFFFFFFFu);
            const uint32_t a = p >> 24;
            // Fully transparent and fully opaque pixels need no division, and skipping them also
            // avoids dividing by an alpha of 0.
            if (a == 0 || a == 255) {
                out.pixels[i] = p;
                continue;
            }
            // Divides each channel by alpha with rounding and caps it at 255. With a = 128 and c =
            // 64: (64*255 + 64) / 128 = 16384 / 128 = 128.
            auto unmul = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            out.pixels[i]
                = (a << 24) | (unmul((p >> 16) & 0xFF) << 16) | (unmul((p >> 8) & 0xFF) << 8) | unmul(p & 0xFF);
        }
        m_serial = image->cursor_serial;
        m_haveImage = true;
    }
    XFree(image);
    return true;
}
