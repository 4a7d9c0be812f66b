#pragma once

#include <cstdint>

// Where a playback sends its PCM: signed 16-bit interleaved samples. Called only from the
// playback thread.
class IAudioSink
{
public:
    virtual ~IAudioSink() = default;
    // false when no sound can be played (playback then goes on silently).
    virtual bool open(int channels, int sampleRate) = 0;
    virtual void push(const int16_t *samples, int sampleFrames) = 0;
    // Holds the output; what is queued plays on when resumed.
    virtual void setPaused(bool paused) = 0;
    // Forgets what is queued (after a seek).
    virtual void flush() = 0;
    virtual void close() = 0;
};
