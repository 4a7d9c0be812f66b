#pragma once

#include "VideoControlRange.h"
#include "VideoFormat.h"
#include "VideoResult.h"

#include <cstdint>
#include <functional>
#include <vector>

// An opened capture device. Samples arrive on the device's own streaming thread; the data
// pointer is valid only during the call.
class IVideoDevice
{
public:
    using SampleHandler = std::function<void(const uint8_t *data, int length)>;
    // Called on the streaming thread when streaming ends by itself (errno-style code).
    using EventHandler = std::function<void(int code)>;

    virtual ~IVideoDevice() = default;

    virtual VideoResult formats(std::vector<VideoFormat> *out) = 0;
    virtual VideoResult setFormat(const VideoFormat &format) = 0;
    // Claims the device's buffers; a device streaming for someone else answers Busy here.
    virtual VideoResult prepare() = 0;
    virtual VideoResult currentFormat(VideoFormat *out) = 0;
    virtual VideoResult start(SampleHandler onSample, EventHandler onEvent) = 0;
    // Joins the streaming thread; no sample is delivered after it returns.
    virtual VideoResult stop() = 0;

    virtual VideoResult queryControl(VideoControl control, VideoControlRange *range) = 0;
    virtual VideoResult getControl(VideoControl control, int *value) = 0;
    virtual VideoResult setControl(VideoControl control, int value) = 0;
};
