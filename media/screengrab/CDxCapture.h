#pragma once

#include "CBaseCapture.h"

#include <atomic>
#include <memory>

class X11ShmGrabber;

// The fast back end: shared-memory reads of the screen, delivering a frame only when the
// screen, the pointer or the buttons changed.
class CDxCapture : public CBaseCapture
{
public:
    CDxCapture();
    ~CDxCapture() override;

    int init() override;
    int getBufferSize() override;
    int capture(void *buffer, int bufferSize, CaptureFrameInfo *info) override;
    // The shared segment itself when the rectangle lies wholly on the screen: no copy.
    int captureInPlace(void *buffer, int bufferSize, CaptureFrameInfo *info, unsigned char **view) override;
    void uninit() override;
    int applyRect(const RECT *rect) override;
    void forceNextFrame() override;

    // How long a capture waits for a change before it reports no new frame.
    static constexpr int kAcquireWaitMs = 40;

private:
    // 1 when a frame is due (the screen, pointer or buttons changed, or one was forced), 0
    // when nothing changed, -1 when not ready or the buffer is too small.
    int frameDue(void *buffer, int bufferSize);

    std::unique_ptr<X11ShmGrabber> m_grabber;
    std::atomic<bool> m_ready { false };
    std::atomic<bool> m_force { true };
    unsigned int m_buttonGeneration = 0;
};
