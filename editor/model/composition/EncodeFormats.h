#pragma once

#include <cstdint>

// The export's output formats; the defaults stand until the export sets its own.
struct EncodeFormats
{
    int32_t width = 1920;
    int32_t height = 1080;
    float frameRate = 25.0f; // frames per second
    int32_t videoBitRate = 4000; // kbit/s
    int32_t channels = 2;
    int32_t sampleRate = 48000; // Hz
    int32_t bitsPerSample = 16;
    int32_t audioBitRate = 128; // kbit/s
};
