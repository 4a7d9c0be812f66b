#pragma once

#include <cstdint>

// Stream facts of one encoded audio unit; stamps count samples at sampleRate.
struct KsAudioPacketInfo
{
    int32_t channels = 0;
    int32_t bitRate = 0;
    int32_t sampleRate = 0;
    int64_t dts = 0;
    int64_t pts = 0;
    int32_t timeBaseDen = 0;
};
