#pragma once

#include "CaptureStream.h"
#include "EndpointVolumeWatcher.h"
#include "LdSoundCapAPI.h"

#include <atomic>
#include <memory>
#include <string>

class ICaptureEndpointReader;
class PulseContext;
class PulseSubscription;
struct PulseEndpoint;

// The capture engine of one capture object: its server connection, the opened endpoint,
// the endpoint's state subscription, the capture stream and the endpoint's volume watch.
class SoundCapCoreAudioApi
{
public:
    SoundCapCoreAudioApi();
    ~SoundCapCoreAudioApi();
    SoundCapCoreAudioApi(const SoundCapCoreAudioApi &) = delete;
    SoundCapCoreAudioApi &operator=(const SoundCapCoreAudioApi &) = delete;

    long openDefaultDevice(int capture);
    long openDevice(const char *id);
    void setNotify(LdAudio::SoundCapAPI::ISoundCapNotify *notify) { m_notify = notify; }
    long getFormat(LdAudio::SoundCapAPI::SoundCapFormat *out);
    void getDeviceId(std::string &out);
    long start();
    long stop();
    long close();
    long setPause(bool pause);
    // Before start: when the opened endpoint goes away, go on from the default endpoint of
    // its flow (or in silence while there is none) and back to it when it returns.
    long setFollowDefault(bool follow);

    // The opened endpoint's last master volume (0.0..1.0) and mute flag.
    float masterVolume() const { return m_volume.volume(); }
    int muted() const { return m_volume.muted(); }
    // The capture loop's turns so far, for inspection: a turn begun after a pause delivers nothing.
    uint64_t loopTurns() const { return m_stream.loopTurns(); }

private:
    long connect();
    long openEndpoint(const PulseEndpoint &endpoint);
    void releaseAfterFailure();
    void onStateChanged(const std::string &name, uint32_t state);
    // Capture thread: a reader on the opened endpoint, else (unless chosenOnly) on the default
    // one, in the stream's format; null when neither can be read.
    std::unique_ptr<ICaptureEndpointReader> reopen(bool chosenOnly);
    std::unique_ptr<ICaptureEndpointReader> openReader(const PulseEndpoint &endpoint);
    void reportFeeding(const std::string &endpointId);

    std::unique_ptr<PulseContext> m_context;
    std::unique_ptr<PulseSubscription> m_subscription;
    CaptureStream m_stream;
    EndpointVolumeWatcher m_volume;
    std::string m_deviceId;
    bool m_opened = false;
    bool m_loopback = false;
    std::atomic<bool> m_following { false };
    // Capture thread: the endpoint whose sound the stream carries now ("" for silence).
    std::string m_feeding;
    std::atomic<LdAudio::SoundCapAPI::ISoundCapNotify *> m_notify { nullptr };
};
