#pragma once

#include <cstdint>
#include <string>

// Start argument of the local-file module. Zero numbers take the writers' defaults.
struct KsLocalFileParams
{
    std::string path; // the MP4 file, UTF-8
    std::string folder; // the recording folder with a trailing "/", UTF-8
    int32_t segmentSeconds = 0;
    int32_t videoCodecId = 0;
    int64_t videoBitRate = 0;
    int32_t frameRateNum = 0;
    int32_t frameRateDen = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t gopSize = 0;
    int32_t pixelFormat = -1;
    int32_t audioCodecId = 0;
    int64_t audioBitRate = 0;
    int32_t sampleRate = 0;
    int32_t channels = 0;
};
