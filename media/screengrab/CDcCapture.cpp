/*
 * Reads the screen anew on every capture, through the shared-memory grabber while it can be opened
 * and otherwise through the plain grabber; applyRect opens one of them and sets m_ready, and
 * uninit closes both.
 */
#include "CDcCapture.h"

#include <X11ImageGrabber.h>
#include <X11ShmGrabber.h>

CDcCapture::CDcCapture(bool useSharedMemory)
    : m_grabber(std::make_unique<X11ImageGrabber>())
    , m_shm(useSharedMemory ? std::make_unique<X11ShmGrabber>() : nullptr)
{ }

CDcCapture::~CDcCapture()
{
    uninit();
}

int CDcCapture::init()
{
    // Returns 0 even when no connection opens; capture then reports -1 through m_ready.
    setCaptureRect(nullptr);
    return 0;
}

int CDcCapture::applyRect(const RECT *)
{
    // The connection does not depend on the rectangle: it is opened once and kept, so a new
    // rectangle never pulls it from under a capture in progress.
    if (m_shm && !m_shm->isOpen() && !m_grabber->isOpen() && !m_shm->open(false))
        m_shm.reset();
    // m_shm is null here only when it was not wanted or its open failed, and it is never made
    // again, so the plain read is used from then on.
    if (!m_shm && !m_grabber->isOpen())
        m_grabber->open();
    m_ready = m_shm ? m_shm->isOpen() : m_grabber->isOpen();
    return 0;
}

int CDcCapture::capture(void *buffer, int bufferSize, CaptureFrameInfo *info)
{
    if (!m_ready)
        return -1;
    const RECT rect = storedRect();
    const int rectSize = getRectSize();
    if (rectSize <= 0 || !buffer || bufferSize < rectSize)
        return -112;
    const X11Rect area { rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top };
    unsigned char *dst = static_cast<unsigned char *>(buffer);
    if (!(m_shm ? m_shm->grab(area, dst) : m_grabber->grab(area, dst)))
        return -112;
    // Packed rows: stride is width x 4, and the origin is the rectangle's root position.
    if (info)
        *info = CaptureFrameInfo { 3, rect.left, rect.top, area.width, area.height, area.width * 4 };
    return getBufferSize();
}

void CDcCapture::uninit()
{
    if (m_shm)
        m_shm->close();
    m_grabber->close();
    m_ready = false;
}
