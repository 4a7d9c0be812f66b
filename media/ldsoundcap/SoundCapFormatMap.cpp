/*
 * Builds the float32 format the record streams deliver and maps an endpoint format to the exported
 * SoundCapFormat codes: integer PCM by bit width, extensible float to 3, any other tag refused
 * before out is written.
 */
#include "SoundCapFormatMap.h"

#include "SoundCapErrors.h"

namespace {

int integerFormat(int bits)
{
    switch (bits) {
    case 8:
        return 0;
    case 16:
        return 1;
    case 32:
        return 2;
    default:
        // Widths such as 24 map to -1, not to an error.
        return -1;
    }
}

} // namespace

EndpointFormat EndpointFormat::float32(int sampleRate, int channels)
{
    EndpointFormat f;
    f.tag = ExtensibleFloat;
    f.channels = channels;
    f.sampleRate = sampleRate;
    f.bitsPerSample = 32;
    // For example, 6 channels give a 24-byte frame.
    f.blockAlign = channels * 4;
    return f;
}

long SoundCapFormatMap::map(const EndpointFormat &format, LdAudio::SoundCapAPI::SoundCapFormat *out)
{
    int code = 0;
    switch (format.tag) {
    case EndpointFormat::Pcm:
    case EndpointFormat::ExtensiblePcm:
        code = integerFormat(format.bitsPerSample);
        break;
    case EndpointFormat::ExtensibleFloat:
        code = 3;
        break;
    default:
        // The plain float tag is refused as well: the capture code never met it.
        return SoundCapErrors::UnsupportedFormat;
    }
    out->channels = format.channels;
    out->sampleRate = format.sampleRate;
    out->sampleFormat = code;
    out->bitsPerSample = format.bitsPerSample;
    out->blockAlign = format.blockAlign;
    return 0;
}
