/*
 * Declares the packet pool manager: producers borrow preallocated packets, push them filled and
 * never free them, while the manager's two threads hand them on and return them to their home free
 * lists.
 */
#pragma once

#include "CPoolQueue.h"
#include "IKsModulePoolMgr.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class CManualResetEvent;

class KsModulePoolMgr : public IKsModulePoolMgr
{
public:
    KsModulePoolMgr();
    ~KsModulePoolMgr() override;
    // Not copyable: the output threads run on this object's address.
    KsModulePoolMgr(const KsModulePoolMgr &) = delete;
    KsModulePoolMgr &operator=(const KsModulePoolMgr &) = delete;

    int init() override;
    int start() override;
    int stop() override;
    int uninit() override;
    int registerCallback(ICallBack *callback, void *user) override;
    int setPhotoModule(IKsModulePhoto *photo) override;
    int setLocalFileModule(IKsModuleLocalFile *localFile) override;
    IKsMediaPacket *getFreeAudioPacket(int timeoutMs) override;
    IKsMediaPacket *getFreeVideoPacket(int timeoutMs) override;
    IKsMediaPacket *getFreePhotoPacket(int timeoutMs) override;
    int pushAudioPacket(IKsMediaPacket *packet) override;
    int pushVideoPacket(IKsMediaPacket *packet) override;
    int pushPhotoPacket(IKsMediaPacket *packet) override;
    int setMaxDuration(int seconds) override;
    int drain() override;

    // Packets now in the free list of each type (for tests and diagnostics).
    int freeCount(int type) const;

    // Four packets per type, created once by init and reused for the pool's lifetime.
    static constexpr int kAudioPackets = 4;
    static constexpr int kVideoPackets = 4;
    static constexpr int kPhotoPackets = 4;
    // Eight places, as many as the audio and video packets together.
    static constexpr int kOutputCapacity = 8;
    // Payload bytes per packet: 10240 for audio, 0x80000 (524288) for video and photo.
    static constexpr int kAudioPayload = 10240;
    static constexpr int kVideoPayload = 0x80000;
    static constexpr int kPhotoPayload = 0x80000;

private:
    // Per run of the audio/video thread: once a stream crosses the limit it stays cut.
    struct LimitState
    {
        bool videoOver = false;
        bool audioOver = false;
    };

    int push(CPoolQueue &queue, IKsMediaPacket *packet, int &pending);
    void returnToFree(IKsMediaPacket *packet);
    void handleOutput(IKsMediaPacket *packet, LimitState &limit);
    void handlePhoto(IKsMediaPacket *packet);
    void finishOne(int &pending);
    void threadOutputAV();
    void threadOutputPhoto();
    void fillQueue(CPoolQueue &queue, int count, int type, int payload);
    void releaseQueue(CPoolQueue &queue);

    // Plain flags for the lifecycle calls; the output threads never read them.
    bool m_initialised = false;
    bool m_started = false;
    std::shared_ptr<CManualResetEvent> m_stopEvent;
    // Atomic so setMaxDuration may run while the audio/video thread reads it for each packet; 0 or
    // less means no limit.
    std::atomic<int> m_maxDuration { 0 };
    // One free list per packet type; the photo queue's filled side also carries pushed photos.
    CPoolQueue m_audioQueue;
    CPoolQueue m_videoQueue;
    CPoolQueue m_photoQueue;
    // Holds only filled audio and video packets waiting for the audio/video thread.
    CPoolQueue m_outputQueue;
    std::thread m_avThread;
    std::thread m_photoThread;
    // Each is read once per packet into a local, so a module set mid-run takes effect from the
    // next packet.
    std::atomic<IKsModulePhoto *> m_photo { nullptr };
    std::atomic<IKsModuleLocalFile *> m_localFile { nullptr };

    // Pushes are accepted only while running; pending counts accepted packets not yet
    // handed on and returned, so drain() knows when the queues are empty.
    std::mutex m_flowLock;
    std::condition_variable m_flowCond;
    bool m_accepting = false;
    int m_pendingAV = 0;
    int m_pendingPhoto = 0;
};
