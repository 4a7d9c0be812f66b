#pragma once

// Formats that frame sources and frames exchange. Chroma codes name the pixel layout of a
// picture throughout the editor.

#include <cstdint>

enum KsChroma : int32_t {
    KsChromaI420 = 0,
    KsChromaRGB32 = 1, // bytes B, G, R, A
    KsChromaRGB24 = 2,
    KsChromaNV12 = 3,
    KsChromaUYVY = 4,
    KsChromaYUYV = 5,
};

// The picture format a source delivers. Member names are the project file's keys.
struct VideoFormat
{
    int32_t chroma = KsChromaI420;
    int32_t wid = 1280;
    int32_t het = 720;
    int32_t fr_num = 1;
    int32_t fr_den = 25;
};

// The sound format a source delivers; samplefmt in FFmpeg's numbering (1: signed 16-bit).
struct AudioFormat
{
    int32_t ch = 2;
    int32_t freq = 44100;
    int32_t bits = 16;
    int32_t samplefmt = 1;
};

// What a video frame reports about itself; pts in milliseconds.
struct VideoFrameFormat
{
    int32_t chroma = KsChromaI420;
    int32_t width = 0;
    int32_t height = 0;
    float frameRate = 0.0f;
    int32_t reserved = 0;
    int64_t pts = 0;
};

// What an audio frame reports; readers take channels, sampleRate and bits only.
struct AudioFrameFormat
{
    int32_t channels = 0;
    int32_t sampleRate = 0;
    int32_t bits = 0;
    int32_t sampleFormat = 0;
    uint64_t channelLayout = 0;
    uint64_t reserved[3] = {};
};

// FFmpeg pixel format (AVPixelFormat value) of a chroma code: YUV420P outside 1-5.
int chromaToPixelFormat(int32_t chroma);
// Chroma code of an FFmpeg pixel format: 0 for any format outside the six.
int32_t pixelFormatToChroma(int pixelFormat);
