#pragma once

#include "CaptureFrameInfo.h"
#include "IScreenAPI.h"

// A capture back end.
class CScreenCapture
{
public:
    virtual ~CScreenCapture() = default;
    // 0 ready, negative on failure.
    virtual int init() = 0;
    virtual bool setCaptureRect(const RECT *rect) = 0;
    virtual bool getCaptureRect(RECT *rect) = 0;
    // Bytes a frame buffer must hold; -1 when not ready.
    virtual int getBufferSize() = 0;
    // width x height x 4 of the capture rectangle.
    virtual int getRectSize() = 0;
    // Positive: a frame was written (the value is getBufferSize()); 0: no new frame; negative: error.
    virtual int capture(void *buffer, int bufferSize, CaptureFrameInfo *info) = 0;
    // As capture, but a back end may hand out its own image instead of copying it into buffer:
    // *view then points at it (packed rows as in buffer, writable until the next capture),
    // else *view is null and the frame, if any, is in buffer.
    virtual int captureInPlace(void *buffer, int bufferSize, CaptureFrameInfo *info, unsigned char **view)
    {
        *view = nullptr;
        return capture(buffer, bufferSize, info);
    }
    virtual void uninit() = 0;
    virtual int applyRect(const RECT *rect) = 0;
    // The next capture delivers a frame even when nothing changed (the first tick after a start).
    virtual void forceNextFrame() { }
};
