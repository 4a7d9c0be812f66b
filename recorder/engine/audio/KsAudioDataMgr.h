#pragma once

#include "IKsModuleAudio.h"
#include "KsAudioBackends.h"
#include "KsAudioPacketBacklog.h"
#include "KsAudioSource.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace KsAudioModule {

class PrepostNotifyImpl;

// The audio module: preview (levels) or capture-data (mixed AAC into the pool).
class KsAudioDataMgr : public IKsModuleAudio
{
public:
    // How long the end of a recording waits for a free pool packet per AAC packet; the
    // pool's output thread frees one per written packet, so this is only a stall guard.
    static constexpr int kDrainPacketWaitMs = 1000;
    // Encoded packets that may wait for the pool: about three seconds of AAC at 44.1 kHz.
    static constexpr int kBacklogPackets = 128;
    // The largest AAC packet holds 6144 bits per channel.
    static constexpr int kMaxPacketBytesPerChannel = 768;

    explicit KsAudioDataMgr(bool preview, KsAudioBackends backends = KsAudioBackends::libraries());
    ~KsAudioDataMgr() override;

    int initWithDevices(const std::vector<KsAudioDeviceChoice> &devices, const KsAudioParams *params) override;
    int init(const std::vector<std::string> &deviceIds, const KsAudioParams *params) override;
    int initDevice(const std::string &deviceId, const KsAudioParams *params) override;
    int initDefault(int sourceSet, const KsAudioParams *params) override;
    int setPoolModule(IKsModulePoolMgr *pool) override;
    int registerCallback(IKsModuleAudioCbk *callback) override;
    int start(IKsMediaTime *clock) override;
    int pause() override;
    int resume() override;
    int stop() override;
    int release() override;
    int drain() override;

    bool isPreview() const { return m_preview; }
    size_t sourceCount() const { return m_sources.size(); }
    const KsAudioSource &source(size_t i) const { return m_sources[i]; }
    // Encoded packets lost because the pool had no free packet.
    int64_t droppedPackets() const { return m_droppedPackets; }

private:
    int openSource(int index, const char *id, KsAudioSource &source);
    int openDefaultSource(int index, int kind, KsAudioSource &source);
    void bindSource(KsAudioSource &source, bool withState);
    void freeSource(KsAudioSource &source);
    int setupMixer(int count, const std::vector<LdAudio::PrepostAPI::AudioFormatRecord> &inputs);
    LdAudio::PrepostAPI::AudioFormatRecord inputRecord(const KsAudioSource &source, int weight) const;
    void fillOutputRecord(const KsAudioParams &params);

    void onStarted(const std::string &id);
    void onStopped(const std::string &id, long code);
    void onState(const std::string &id, unsigned int state);
    void onEndpointChanged(const std::string &id, const std::string &nowId);
    KsAudioSource *sourceOf(const std::string &id);
    void onData(const std::string &id, const unsigned char *data, int frames, int64_t capturedNs);
    // The recording clock's time when the frames' end was captured (capturedNs on the steady
    // clock; 0: now).
    int64_t capturedAt(int64_t capturedNs);
    void pushToMixer(KsAudioSource &source, const unsigned char *data, int frames, int64_t nowMs);
    void pushSilence(KsAudioSource &source, int64_t frames, int64_t pts);
    void onEncoded(const unsigned char *data, int bytes, int64_t pts);
    // Lock held: hands waiting packets to the pool while it has free ones.
    void flushBacklogLocked(int waitMs);
    bool sendToPool(const unsigned char *data, int bytes, int64_t pts, int waitMs);

    bool m_preview;
    KsAudioBackends m_backends;
    std::unique_ptr<PrepostNotifyImpl> m_mixerNotify;
    LdAudio::PrepostAPI::ILdMixSrv *m_mixer = nullptr; // freed through the backends
    std::vector<KsAudioSource> m_sources;
    LdAudio::PrepostAPI::AudioFormatRecord m_output {};
    int64_t m_startTime = 0;
    IKsMediaTime *m_clock = nullptr;
    IKsModulePoolMgr *m_pool = nullptr;
    IKsModuleAudioCbk *m_callback = nullptr;
    bool m_started = false;
    std::atomic<int> m_packetWaitMs { 0 };
    std::mutex m_backlogLock;
    KsAudioPacketBacklog m_backlog;
    std::atomic<int64_t> m_droppedPackets { 0 };
};

} // namespace KsAudioModule
