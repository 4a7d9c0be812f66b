#pragma once

#include "CBaseCapture.h"

#include <atomic>
#include <memory>

class X11ImageGrabber;
class X11ShmGrabber;

// The fallback back end: a read of the screen on every call. Through a shared-memory segment
// when the server has one: a plain read of a large area takes tens of milliseconds on a busy
// machine, and the capture thread sees no change of the screen meanwhile.
class CDcCapture : public CBaseCapture
{
public:
    // useSharedMemory false: always the plain read.
    explicit CDcCapture(bool useSharedMemory = true);
    ~CDcCapture() override;

    int init() override;
    int capture(void *buffer, int bufferSize, CaptureFrameInfo *info) override;
    void uninit() override;
    int applyRect(const RECT *rect) override;

private:
    std::unique_ptr<X11ImageGrabber> m_grabber;
    std::unique_ptr<X11ShmGrabber> m_shm; // null when not to be used
    std::atomic<bool> m_ready { false };
};
