#pragma once

#include "KsFrameFormats.h"

#include <cstdint>

// Interleaved sound shared between threads; the frame owns the memory data points into.
class IKsAudioFrame
{
public:
    virtual ~IKsAudioFrame() = default;
    virtual void *getNativeFrame() = 0;
    virtual bool isContiguous() { return false; }
    // False only for a null out.
    virtual bool getFormat(AudioFrameFormat *out) = 0;

    uint8_t *data = nullptr;
    int32_t size = 0; // bytes
};
