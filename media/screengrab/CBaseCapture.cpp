/*
 * Keeps the capture rectangle of a screen grabber under m_lock and sizes buffers from it. The
 * primary screen's geometry is read once, on the first setCaptureRect or getBufferSize, and stands
 * in for a null or empty request. A new rectangle is trimmed to encoder-friendly dimensions,
 * stored, and passed to applyRect.
 */
#include "CBaseCapture.h"

#include <CEasyLock.h>
#include <X11PrimaryScreen.h>

#include <algorithm>
#include <climits>

namespace {
bool sameRect(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

int64_t rectBytes(const RECT &r)
{
    // Four bytes per pixel, in 64 bits so large rectangles do not overflow before the callers'
    // range checks.
    return isEmptyRect(r) ? 0 : int64_t(r.right - r.left) * int64_t(r.bottom - r.top) * 4;
}
} // namespace

RECT CBaseCapture::primaryScreen()
{
    const X11Rect g = X11PrimaryScreen::geometry();
    return RECT { g.x, g.y, g.x + g.width, g.y + g.height };
}

bool CBaseCapture::setCaptureRect(const RECT *rect)
{
    CEasyLock lock(&m_lock);
    if (!m_havePrimary) {
        m_primary = primaryScreen();
        m_havePrimary = true;
    }
    RECT request = (rect && !isEmptyRect(*rect)) ? *rect : m_primary;
    // Compared before trimming: a request equal to the stored, already trimmed rectangle returns
    // without calling applyRect.
    if (sameRect(request, m_rect))
        return true;
    // Encoders want a width that is a multiple of 8 and an even height.
    const int64_t width = (int64_t(request.right) - request.left) / 8 * 8;
    const int64_t height = (int64_t(request.bottom) - request.top) / 2 * 2;
    request.right = int32_t(std::min<int64_t>(request.left + width, INT32_MAX));
    request.bottom = int32_t(std::min<int64_t>(request.top + height, INT32_MAX));
    m_rect = request;
    applyRect(&m_rect);
    return true;
}

bool CBaseCapture::getCaptureRect(RECT *rect)
{
    CEasyLock lock(&m_lock);
    if (rect)
        *rect = m_rect;
    return true;
}

RECT CBaseCapture::storedRect()
{
    CEasyLock lock(&m_lock);
    return m_rect;
}

int CBaseCapture::getBufferSize()
{
    CEasyLock lock(&m_lock);
    if (!m_havePrimary) {
        m_primary = primaryScreen();
        m_havePrimary = true;
    }
    // A rectangle larger than the screen still needs all of its bytes.
    const int64_t bytes = std::max(rectBytes(m_primary), rectBytes(m_rect));
    // -1 when both sizes are 0 or the larger one does not fit an int.
    return bytes > 0 && bytes <= INT_MAX ? int(bytes) : -1;
}

int CBaseCapture::getRectSize()
{
    CEasyLock lock(&m_lock);
    const int64_t bytes = rectBytes(m_rect);
    return bytes <= INT_MAX ? int(bytes) : -1;
}
