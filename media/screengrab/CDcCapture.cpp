#include "CDcCapture.h"

#include <X11ImageGrabber.h>

CDcCapture::CDcCapture()
    : m_grabber(std::make_unique<X11ImageGrabber>())
{ }

CDcCapture::~CDcCapture()
{
    uninit();
}

int CDcCapture::init()
{
    setCaptureRect(nullptr);
    return 0;
}

int CDcCapture::applyRect(const RECT *)
{
    // The connection does not depend on the rectangle: it is opened once and kept, so a new
    // rectangle never pulls it from under a capture in progress.
    if (!m_grabber->isOpen())
        m_grabber->open();
    m_ready = m_grabber->isOpen();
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
    if (!m_grabber->grab(area, static_cast<unsigned char *>(buffer)))
        return -112;
    if (info)
        *info = CaptureFrameInfo { 3, rect.left, rect.top, area.width, area.height, area.width * 4 };
    return getBufferSize();
}

void CDcCapture::uninit()
{
    m_grabber->close();
    m_ready = false;
}
