#pragma once

#include "LdSoundCapAPI.h"

// How an endpoint describes its samples, and its mapping to SoundCapFormat.
struct EndpointFormat
{
    enum Tag { Pcm, Float, ExtensiblePcm, ExtensibleFloat, Other };
    Tag tag = Other;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;

    // What the record streams deliver: interleaved float32.
    static EndpointFormat float32(int sampleRate, int channels);
};

class SoundCapFormatMap
{
public:
    // 0 and out filled, or 0x2000002 for a format that is neither integer PCM nor
    // extensible float (out untouched).
    static long map(const EndpointFormat &format, LdAudio::SoundCapAPI::SoundCapFormat *out);
};
