#pragma once

#include "KsFrameRate.h"
#include "KsFrameRecord.h"
#include "KsFrameStamp.h"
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
// types 0 and 1) or the camera queue (type 2), places each picture on the recording's frame
// grid by the time it was taken (a picture whose slot is taken is dropped before the codec),
// encodes them with libavcodec and hands each packet to the pool. Packets leave stamped in the
// codec's time base: for a rate num/den, 1/num s, frame n stamped n x den.
class KsCamEncoder
{
public:
    static constexpr int kDefaultBitRateKbps = 1500;
    static constexpr int kDefaultGop = 12;
    // Slice threads keep latency at one frame while using both cores of a small machine.
    static constexpr int kThreads = 4;
    static constexpr int kOutputReserve = 1048576;
    // Dropped pictures logged one by one per recording; the stop logs how many in all.
    static constexpr int kDropsLogged = 5;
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
    void setPaused(bool paused);
    bool isRunning() const { return m_running; }

    int pendingBitRateKbps() const { return m_pendingBitRate; }
    int pendingGop() const { return m_pendingGop; }
    int packetsProduced() const { return m_packets; }
    // Pictures of the running or last recording dropped because their slot was taken.
    uint64_t picturesDropped() const;

private:
    unsigned int threadMain();
    CPoolQueue &sourceQueue();
    void handleRecord(CPoolQueue &queue, KsFrameRecord *record);
    void encodeOnGrid(KsFrameRecord *record);
    int encodeRecord(KsFrameRecord *record, int64_t slot);
    bool ensureContext(int width, int height);
    bool openContext(int width, int height, KsFrameRate rate);
    int sendPicture(KsFrameRecord *record, int64_t number);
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
    // Set by a resume, taken by the encoder thread at its next picture.
    std::atomic<bool> m_resumed { false };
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
    // The recording's grid and the codec's picture numbers: encoder thread only, kept across a
    // new codec context.
    KsFrameStamp m_grid;
    int64_t m_number = 0;
    KsPacketStamps m_stamps;
    KsFrameRecord m_output;
    std::thread m_thread;
};
