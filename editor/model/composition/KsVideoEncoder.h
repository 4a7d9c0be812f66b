#pragma once

#include "KsEncodedPackets.h"
#include "KsFrameRate.h"

#include <memory>

class BlankFrames;
class IKsVideoFrame;
class KsVideoScaler;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// H.264 of the export's pictures. The codec is opened once, at the export's size and rate:
// every picture of another size or layout is scaled to it, so the stream never changes in the
// middle of a file. Frame n is stamped n in the time base den/num of the rate, the same for
// codec, packets and writer. Lives on the export thread only.
class KsVideoEncoder
{
public:
    KsVideoEncoder();
    ~KsVideoEncoder();
    KsVideoEncoder(const KsVideoEncoder &) = delete;
    KsVideoEncoder &operator=(const KsVideoEncoder &) = delete;

    // 0; 1 when initialised already; -1 without an H.264 encoder.
    int init();
    // Bit rate in kbit/s and GOP; a negative value keeps the active one, 0 the default.
    void setCodecParams(int bitRateKbps, int gop);
    // The export's picture size and rate; takes effect at the codec's opening.
    void setOutput(int width, int height, KsFrameRate rate);

    // Without a frame: drains the codec. The number of packets appended, or a negative code:
    // -1 the codec cannot open, -10 draining an unopened codec, -100 the codec refused the
    // frame, -21 the picture could not be scaled.
    int encode(IKsVideoFrame *frame, KsEncodedPackets &packets);

    int64_t framesSent() const { return m_frameCounter; }
    int threadCount() const { return m_threads; }
    int activeGop() const { return m_gop; }
    int activeBitRateKbps() const { return m_bitRate; }

private:
    int openCodec();
    int receivePackets(KsEncodedPackets &packets);
    std::shared_ptr<IKsVideoFrame> exportPicture(IKsVideoFrame *frame, int &rc);

    AVCodecContext *m_ctx = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    int m_width = 1920;
    int m_height = 1080;
    KsFrameRate m_rate { 25, 1 };
    int64_t m_frameCounter = 0;
    bool m_reopen = false;
    int m_requestedGop = 12;
    int m_requestedBitRate = 1500;
    int m_gop = 12;
    int m_bitRate = 1500;
    bool m_initialised = false;
    int m_threads = 1;
    std::unique_ptr<KsVideoScaler> m_scaler;
    std::unique_ptr<BlankFrames> m_blank;
};
