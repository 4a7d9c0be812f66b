#pragma once

#include "KsFrameFormats.h"

#include <cstdint>

// A picture shared between threads. The frame owns the memory its planes point into; it is
// changed in place only by the thread that fetched it, before it is handed on.
class IKsVideoFrame
{
public:
    virtual ~IKsVideoFrame() = default;
    // The wrapped frame (an AVFrame for the FFmpeg frame classes).
    virtual void *getNativeFrame() = 0;
    virtual bool isContiguous() { return false; }
    // False only for a null out.
    virtual bool getFormat(VideoFrameFormat *out) = 0;
    virtual void setFormat(const VideoFrameFormat *format) = 0;

    uint8_t *data[4] = {};
    int32_t linesize[4] = {};
};
