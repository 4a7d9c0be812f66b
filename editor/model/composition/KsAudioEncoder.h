#pragma once

#include "KsEncodedPackets.h"

#include <cstdint>

class IKsAudioFrame;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

// AAC from the export's 16-bit audio chunks, cut into frames of the codec's size. Lives on
// the export thread only.
class KsAudioEncoder
{
public:
    struct Format
    {
        int codecId = 0; // FFmpeg codec id
        int64_t bitRate = 0; // bit/s
        int channels = 0;
        int sampleRate = 0;
        int sampleFormat = 0; // FFmpeg sample format
    };

    KsAudioEncoder();
    ~KsAudioEncoder();
    KsAudioEncoder(const KsAudioEncoder &) = delete;
    KsAudioEncoder &operator=(const KsAudioEncoder &) = delete;

    // 0; -1 no encoder, -3 no resampler, another negative FFmpeg code when opening failed.
    int open(const Format &input, const Format &output);
    // 0; -1 without a chunk or codec. A chunk with 0 channels or bits is skipped.
    int encode(IKsAudioFrame *chunk, KsEncodedPackets &packets);
    // The end of the stream: the waiting samples padded with silence to one frame, then every
    // packet the codec still holds. 0 or a negative FFmpeg code.
    int flush(KsEncodedPackets &packets);

    int waitingSamples() const { return m_waiting; }
    int frameSize() const;

private:
    int encodeFrame(AVFrame *frame, KsEncodedPackets &packets);
    int appendConverted(uint8_t **planes, int count, KsEncodedPackets &packets);
    int copyIntoFrame(uint8_t **planes, int offset, int count);
    void cleanUp();

    AVCodecContext *m_ctx = nullptr;
    SwrContext *m_swr = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    int m_waiting = 0;
    int m_inputRate = 0;
    int m_inputChannels = 0;
    int64_t m_frameCounter = 0;
};
