/*
 * Captures through a shared-memory grabber and delivers a frame only when frameDue sees a screen
 * change, a new button generation or a forced frame; otherwise a capture waits up to
 * kAcquireWaitMs and returns 0. capture copies into the caller's buffer, while captureInPlace
 * hands out the segment itself when it can.
 */
#include "CDxCapture.h"

#include "CMouseDectector.h"

#include <X11ShmGrabber.h>

CDxCapture::CDxCapture()
    : m_grabber(std::make_unique<X11ShmGrabber>())
{ }

CDxCapture::~CDxCapture()
{
    uninit();
}

int CDxCapture::init()
{
    // A second init closes the open connection first.
    if (m_ready)
        uninit();
    // -18 makes the service take the fallback back end instead.
    if (!m_grabber->open())
        return -18;
    // Clicks made before this init do not count as changes.
    m_buttonGeneration = CMouseDectector::instance().buttonGeneration();
    setCaptureRect(nullptr);
    return 0;
}

int CDxCapture::applyRect(const RECT *)
{
    m_ready = m_grabber->isOpen();
    // A new rectangle must reach the caller even on a still screen.
    m_force = true;
    return 0;
}

void CDxCapture::forceNextFrame()
{
    m_force = true;
}

int CDxCapture::getBufferSize()
{
    // -1 here makes the service's capturePrimary give up before any capture.
    if (!m_ready)
        return -1;
    return CBaseCapture::getBufferSize();
}

int CDxCapture::frameDue(void *buffer, int bufferSize)
{
    if (!m_ready)
        return -1;
    const int rectSize = getRectSize();
    if (rectSize <= 0 || !buffer || bufferSize < rectSize)
        return -1;

    // Button changes seen by the hook count as changes too: a short click on a still screen
    // must still reach a frame.
    CMouseDectector &mouse = CMouseDectector::instance();
    bool changed = m_force;
    if (!changed) {
        changed
            = m_grabber->waitForChange(kAcquireWaitMs, [&] { return mouse.buttonGeneration() != m_buttonGeneration; });
    }
    if (!changed)
        return 0;
    // The baseline and the force flag are reset only when a frame is due, so one force yields
    // exactly one frame.
    m_buttonGeneration = mouse.buttonGeneration();
    m_force = false;
    return 1;
}

int CDxCapture::capture(void *buffer, int bufferSize, CaptureFrameInfo *info)
{
    const int due = frameDue(buffer, bufferSize);
    if (due <= 0)
        return due;
    const RECT rect = storedRect();
    const X11Rect area { rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top };
    if (!m_grabber->grab(area, static_cast<unsigned char *>(buffer)))
        return -10;
    if (info)
        *info = CaptureFrameInfo { 3, rect.left, rect.top, area.width, area.height, area.width * 4 };
    return getBufferSize();
}

int CDxCapture::captureInPlace(void *buffer, int bufferSize, CaptureFrameInfo *info, unsigned char **view)
{
    *view = nullptr;
    const int due = frameDue(buffer, bufferSize);
    if (due <= 0)
        return due;
    const RECT rect = storedRect();
    const X11Rect area { rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top };
    // failed tells a grab error apart from a rectangle that cannot be viewed in place, which only
    // leaves *view null.
    bool failed = false;
    *view = m_grabber->grabInPlace(area, failed);
    if (failed)
        return -10;
    // A rectangle partly off the screen is read into buffer, its outside part black.
    if (!*view && !m_grabber->grab(area, static_cast<unsigned char *>(buffer)))
        return -10;
    if (info)
        *info = CaptureFrameInfo { 3, rect.left, rect.top, area.width, area.height, area.width * 4 };
    return getBufferSize();
}

void CDxCapture::uninit()
{
    m_grabber->close();
    m_ready = false;
}
