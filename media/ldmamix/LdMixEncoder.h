#pragma once

#include "FfmpegHandles.h"
#include "LdMixAPI.h"

#include <functional>

// The encoder of the mix: gathers mixed samples into frames of the codec's frame size and
// hands every packet on as soon as the encoder releases it.
class LdMixEncoder
{
public:
    using PacketSink = std::function<void(const AVPacket &packet)>;

    // 0, or 0x2000001..0x2000007 as the mixer's start reports them.
    int open(const LdAudio::PrepostAPI::AudioFormatRecord &output);
    void close();
    bool isOpen() const { return m_context != nullptr; }

    // Appends the mixed samples; every completed frame is encoded. 0, or a negative FFmpeg error.
    int encodeSamples(const AVFrame &mixed, const PacketSink &sink);
    // Sends the waiting samples padded with silence to one frame, then flushes the encoder.
    int flush(const PacketSink &sink);

    int64_t framesEncoded() const { return m_framesEncoded; }
    int waitingSamples() const { return m_waiting; }
    int frameSize() const { return m_frameSize; }

private:
    int encodeFrame(const AVFrame *frame, const PacketSink &sink);
    int copySamples(const AVFrame &from, int fromOffset, int count);

    CodecContextPtr m_context;
    FramePtr m_frame;
    PacketPtr m_packet;
    int m_frameSize = 0;
    int m_waiting = 0;
    int64_t m_framesEncoded = 0;
    int m_planes = 0;
    int m_bytesPerSample = 0; // per plane
};
