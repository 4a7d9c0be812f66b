#pragma once

#include "aoplayer_global.h"

// A PCM output device: signed 16-bit little-endian interleaved samples. Created and freed only
// through sda_createDev and sda_destroyDev.
class AOPLAYER_EXPORT IAoRenderDev
{
public:
    virtual ~IAoRenderDev() = default;

    // 0 when opened and playing, 1 when already open with the same channels and frequency,
    // -1 when the parameters are out of range or the audio device cannot be opened.
    virtual int start(int channels, int frequency, int samples) = 0;
    // Lets an open device play; 0.
    virtual int pause() = 0;
    // Closes the audio device; queued blocks stay queued for the next start; 0.
    virtual int stop() = 0;
    // Queues a copy of the bytes; when the pool is full the oldest queued block is dropped.
    // -1 when not open, for null data or a size of 0 or less, or when no buffer can be had.
    virtual int playAudioData(const void *data, int bytes) = 0;
    // Stops and frees the pooled buffers.
    virtual int uninit() = 0;
};
