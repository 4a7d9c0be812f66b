#pragma once

#include "KsFrameRate.h"
#include "KsFrameRecord.h"
#include "KsPacketStamps.h"

#include <atomic>
#include <cstdint>
#include <thread>

class CPoolQueue;
class KsVideoPipe;
struct AVCodec;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// The video module's H.264 encoder thread: takes I420 records from the screen queue (record
// types 0 and 1) or the camera queue (type 2), encodes them with libavcodec, stamps each
// packet with the time the frame it names was taken and hands it to the pool. The codec
// counts frames at the frame rate; stamps leave in ms, so pictures meet the sound taken with
// them however unevenly they came.
class KsCamEncoder
{
public:
    static constexpr int kDefaultBitRateKbps = 1500;
    static constexpr int kDefaultGop = 12;
    // Slice threads keep latency at one frame while using both cores of a small machine.
    static constexpr int kThreads = 4;
    static constexpr int kOutputReserve = 1048576;
    // Packet stamps are in ms.
    static constexpr int kStampsPerSecond = 1000;
    // How long the thread waits for a record before it looks at its flags again.
    static constexpr int kWaitMs = 5;

    explicit KsCamEncoder(KsVideoPipe &pipe);
    ~KsCamEncoder();
    KsCamEncoder(const KsCamEncoder &) = delete;
    KsCamEncoder &operator=(const KsCamEncoder &) = delete;

    int init();
    // Negative keeps a value, 0 restores the default, positive is taken; a change re-creates
    // the codec context at the next frame.
    void Screen_codec_Par(int bitRateKbps, int gop);
    int start(int type);
    // Ends the thread without encoding what is still queued, drains the codec.
    int stop();
    // Encodes every record still queued, drains the codec into the pool, then ends the
    // thread. 1 when not running.
    int drain();
    void setPaused(bool paused) { m_paused = paused; }
    bool isRunning() const { return m_running; }

    int pendingBitRateKbps() const { return m_pendingBitRate; }
    int pendingGop() const { return m_pendingGop; }
    int packetsProduced() const { return m_packets; }

private:
    unsigned int threadMain();
    CPoolQueue &sourceQueue();
    void handleRecord(CPoolQueue &queue, KsFrameRecord *record);
    int encodeRecord(KsFrameRecord *record);
    bool ensureContext(int width, int height, double frameRate);
    bool openContext(int width, int height, double frameRate);
    int sendPicture(KsFrameRecord *record);
    int receivePackets(int serial, bool draining);
    int flushCodec();
    void freeContext();
    int handOver(AVPacket *packet, int serial, bool draining);
    int pushToPool();
    int finish(bool encodeQueued);

    KsVideoPipe &m_pipe;
    bool m_initialised = false;
    std::atomic<bool> m_running { false };
    std::atomic<bool> m_draining { false };
    std::atomic<bool> m_paused { false };
    std::atomic<int> m_type { 2 };

    std::atomic<int> m_pendingGop { kDefaultGop };
    std::atomic<int> m_pendingBitRate { kDefaultBitRateKbps };
    std::atomic<bool> m_paramsChanged { false };
    // The values the codec context was made with: encoder thread only.
    int m_gop = kDefaultGop;
    int m_bitRate = kDefaultBitRateKbps;

    AVCodecContext *m_ctx = nullptr;
    int m_ctxWidth = 0;
    int m_ctxHeight = 0;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    std::atomic<int> m_packets { 0 };
    double m_frameRate = 25.0;
    KsFrameRate m_rate { 25, 1 };
    KsPacketStamps m_stamps;
    KsFrameRecord m_output;
    std::thread m_thread;
};
