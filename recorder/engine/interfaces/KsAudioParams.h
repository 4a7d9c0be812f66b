#pragma once

#include <cstdint>

// The encoded audio every init operation asks for: codec id, bit rate (bit/s), channels,
// sample rate (Hz) and FFmpeg sample format.
struct KsAudioParams
{
    int32_t codecId = 86018; // AAC
    int32_t bitRate = 64000;
    int32_t channels = 2;
    int32_t sampleRate = 44100;
    int32_t sampleFormat = 8; // planar float
};
