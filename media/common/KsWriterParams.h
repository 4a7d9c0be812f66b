#pragma once

#include <cstdint>

namespace KsFileModule {

// The stream parameters every writer keeps (FFmpeg codec ids and pixel format numbers).
struct KsWriterParams
{
    int32_t videoCodecId = 27; // H.264
    int64_t videoBitRate = 2000000;
    int32_t frameRateNum = 15;
    int32_t frameRateDen = 1;
    int32_t width = 1280;
    int32_t height = 720;
    int32_t gopSize = 6;
    int32_t pixelFormat = -1;
    int32_t audioCodecId = 86018; // AAC
    int64_t audioBitRate = 64000;
    int32_t sampleRate = 44100;
    int32_t channels = 2;
};

} // namespace KsFileModule
