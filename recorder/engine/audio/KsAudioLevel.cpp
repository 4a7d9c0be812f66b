/*
 * Computes a decibel level for one captured packet for the preview meter. Samples are copied out
 * with memcpy, so no alignment is needed; they are squared, and the total is averaged per frame.
 */
#include "KsAudioLevel.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Reads sample index, counted across channels, as a float in its raw scale: format 0 is one
// unsigned byte, 1 is 16-bit, 2 is 32-bit integer and 3 is 32-bit float. Any other format reads as
// zero.
float sampleAt(const unsigned char *data, int index, int format)
{
    switch (format) {
    case 0:
        return static_cast<float>(data[index]);
    case 1: {
        int16_t v;
        std::memcpy(&v, data + index * 2, sizeof v);
        return static_cast<float>(v);
    }
    case 2: {
        int32_t v;
        std::memcpy(&v, data + index * 4, sizeof v);
        return static_cast<float>(v);
    }
    case 3: {
        float v;
        std::memcpy(&v, data + index * 4, sizeof v);
        return v;
    }
    default:
        return 0.f;
    }
}

} // namespace

float KsAudioLevel::compute(const unsigned char *data, int frames, const LdAudio::SoundCapAPI::SoundCapFormat &format)
{
    // Null or empty input gives minus infinity, as all-zero samples also do through log10(0).
    if (!data || frames <= 0)
        return -INFINITY;
    const int channels = format.channels > 0 ? format.channels : 1;
    const float channelsSquared = static_cast<float>(channels * channels);
    float sum = 0.f;
    const int samples = frames * channels;
    for (int i = 0; i < samples; ++i) {
        const float x = sampleAt(data, i, format.sampleFormat);
        // Each square is divided by channels squared; for example, stereo with both samples at
        // 1000 adds 2e6/4 = 5e5 per frame, which gives about 57 dB on the raw integer scale.
        sum += x * x / channelsSquared;
    }
    return 10.f * std::log10(sum / static_cast<float>(frames));
}
