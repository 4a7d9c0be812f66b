#pragma once

// The editor's media-source library: opens a media file and answers pictures and sound by
// time, in the format the caller asks for. Times are milliseconds.

#include "MediafeedExport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct AVFrame;

namespace LdMEdia {
namespace LdAVSource {

// Pixel types of the video output and of delivered pictures.
enum LdPixelType : int {
    LdPixelI420 = 0,
    LdPixelRGB24 = 2,
    LdPixelBGR24 = 3,
    LdPixelNV12 = 9,
    LdPixelBGRA = 14,
};

struct LdSettingInfo
{
    // 8-bit path of the media cache folder, NUL-terminated.
    char path[1024] = {};
};

struct LdVideoOutput
{
    // -1 keeps the source's size; a height alone scales to it with the aspect kept.
    int width = -1;
    int height = -1;
    int pixelType = LdPixelI420;
};

struct LdAudioOutput
{
    int channels = 2;
    int sampleRate = 48000;
    // FFmpeg sample-format numbering; packed formats only (planar ones deliver packed).
    int sampleFormat = 1;
};

struct LdTrackInfo
{
    enum Kind { Video = 0, Audio = 1 };
    int kind = Video;
    // Video: width, height, frame rate x 1000, 0. Audio: channels, sample rate, bits, 0.
    int params[4] = {};
    double durationMs = 0;
};

// A picture of its own for each request: the caller may draw on it.
struct VideoFrame
{
    uint8_t *data[4] = {};
    int linesize[4] = {};
    int width = 0;
    int height = 0;
    int pixelType = LdPixelI420;
    int64_t timeMs = 0;
    // The reference-counted frame the planes belong to.
    std::shared_ptr<AVFrame> native;
};

// Interleaved sound. The buffer the samples point into is held by owner.
struct AudioFrame
{
    uint8_t *data = nullptr;
    int samples = 0;
    int channels = 0;
    int sampleRate = 0;
    int bytesPerSample = 0;
    int sampleFormat = 1;
    uint64_t channelLayout = 0;
    std::shared_ptr<void> owner;

    // A frame of samples x channels x bytesPerSample zeroed bytes that owns its buffer.
    MEDIAFEED_EXPORT static std::shared_ptr<AudioFrame> allocate(
        int samples, int channels, int sampleRate, int sampleFormat);
};

class IAVSourceProgressSink
{
public:
    virtual ~IAVSourceProgressSink() = default;
    virtual void error(const char *message) = 0;
    virtual void info(const char *message) = 0;
    virtual void progress(int done, int total) = 0;
    virtual bool isCancelled() = 0;
};

class IAVSourceBackgroundRunner
{
public:
    virtual ~IAVSourceBackgroundRunner() = default;
    virtual void run(std::function<void(IAVSourceProgressSink *)> task) = 0;
};

class IAVSourceProvider
{
public:
    virtual ~IAVSourceProvider() = default;
    virtual void setVideoOutput(const LdVideoOutput &output) = 0;
    virtual void setAudioOutput(const LdAudioOutput &output) = 0;
    // Runs the loading work through runner; false when the file cannot be read.
    virtual bool open(const char *path, IAVSourceBackgroundRunner *runner) = 0;
    virtual bool hasVideo() = 0;
    virtual bool hasAudio() = 0;
    virtual bool getTracks(std::vector<LdTrackInfo> &tracks) = 0;
    // The picture shown at timeMs (the last one at or before it); null when there is none.
    virtual std::shared_ptr<VideoFrame> getVideoFrame(int64_t timeMs) = 0;
    // The samples of [startMs, startMs + lengthMs) at the output rate, silence where the file
    // has none; null when the file has no sound or startMs is negative.
    virtual std::shared_ptr<AudioFrame> getAudio(int64_t startMs, int64_t lengthMs) = 0;
    // Ends a running open and closes the file.
    virtual void close() = 0;
};

MEDIAFEED_EXPORT void InitEnv(const LdSettingInfo &settings);
MEDIAFEED_EXPORT void UninitEnv();
MEDIAFEED_EXPORT IAVSourceProvider *CreateInstance();
MEDIAFEED_EXPORT void DestoryInstance(IAVSourceProvider **instance);

} // namespace LdAVSource
} // namespace LdMEdia
