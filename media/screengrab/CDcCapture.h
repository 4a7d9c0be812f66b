#pragma once

#include "CBaseCapture.h"

#include <atomic>
#include <memory>

class X11ImageGrabber;

// The fallback back end: a plain read of the screen on every call.
class CDcCapture : public CBaseCapture
{
public:
    CDcCapture();
    ~CDcCapture() override;

    int init() override;
    int capture(void *buffer, int bufferSize, CaptureFrameInfo *info) override;
    void uninit() override;
    int applyRect(const RECT *rect) override;

private:
    std::unique_ptr<X11ImageGrabber> m_grabber;
    std::atomic<bool> m_ready { false };
};
