#pragma once

#include "DecodedFrame.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// What an opened file holds. Audio is described as the decoder hands it out: signed 16-bit
// interleaved, at the source rate, mono or stereo.
struct MediaInfo
{
    int64_t durationUs = 0;
    bool hasVideo = false;
    bool hasAudio = false;
    int width = 0;
    int height = 0;
    double frameRate = 0;
    int sampleRate = 0;
    int channels = 0;
    // Each stream's own length from the container (the file's when it gives none).
    int64_t videoDurationUs = 0;
    int64_t audioDurationUs = 0;
    int sourceChannels = 0;
    int bitsPerSample = 0;
};

// Demuxes and decodes one media file, converting video to RGB32 pictures (libswscale) and
// audio to S16 PCM (libswresample). Pulls frames in file order, one call at a time; it starts
// no thread and touches no widget, so any thread may own it (one at a time).
class MediaDecoder
{
public:
    enum Result { Ok = 0, EndOfMedia = 1, ErrorOpen = -1, ErrorNotOpen = -2, ErrorDecode = -3, ErrorSeek = -4 };
    enum Streams { VideoStream = 1, AudioStream = 2, AllStreams = VideoStream | AudioStream };

    MediaDecoder();
    ~MediaDecoder();
    MediaDecoder(const MediaDecoder &) = delete;
    MediaDecoder &operator=(const MediaDecoder &) = delete;

    // For paths from outside: only regular files, through FFmpeg's file protocol alone, with
    // bounded probing, and abandoned once interrupt answers true.
    struct OpenOptions
    {
        bool regularFileOnly = false;
        int64_t probeSizeBytes = 0; // 0: FFmpeg's default
        int64_t analyzeDurationUs = 0; // 0: FFmpeg's default
        std::function<bool()> interrupt;
        // Decoder threads; 0: one per core. Fewer threads answer a seek sooner, as frame
        // threads must all be fed before the first picture comes out.
        int decoderThreads = 0;
    };

    // Ok, or ErrorOpen when the file cannot be read or holds none of the wanted streams.
    int open(const QString &path, int streams = AllStreams);
    int open(const QString &path, int streams, const OpenOptions &options);
    void close();
    bool isOpen() const;
    const MediaInfo &info() const;

    // Pictures larger than this are scaled down to fit (aspect ratio kept); an empty size
    // keeps the source size.
    void setMaxVideoSize(const QSize &size);

    // Native output instead of RGB32 pictures: frames as decoded, converted by toVideoOutput
    // only when the pixel format (AVPixelFormat, -1 keeps it) or the size differs. Width and
    // height -1 keep the source's; a height alone keeps the aspect (even width).
    void setNativeVideoOutput(int pixelFormat, int width, int height);
    int toVideoOutput(DecodedFrame &frame);
    // Native output instead of S16: packed samples in channels, rate and format
    // (AVSampleFormat; a planar one gives its packed form), resampled with state kept
    // between frames; ptsUs is the time of the first sample handed out.
    void setNativeAudioOutput(int channels, int sampleRate, int sampleFormat);

    // Positions at the key frame at or before targetUs and drops nothing: the caller picks
    // the frame it wants from what follows.
    int seekKeyFrame(int64_t targetUs);

    // The next frames start at targetUs: frames that end before it are decoded and dropped,
    // so the first video frame is the one showing at targetUs.
    int seek(int64_t targetUs);

    // Ok with a frame, EndOfMedia once every stream is drained, or a negative error.
    int readFrame(DecodedFrame &out);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
