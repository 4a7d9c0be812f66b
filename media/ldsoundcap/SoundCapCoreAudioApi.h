#pragma once

#include "CaptureStream.h"
#include "LdSoundCapAPI.h"

#include <atomic>
#include <memory>
#include <string>

class PulseContext;
class PulseSubscription;
struct PulseEndpoint;

// The capture engine of one capture object: its server connection, the opened endpoint,
// the endpoint's state subscription and the capture stream.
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

private:
    long connect();
    long openEndpoint(const PulseEndpoint &endpoint);
    void releaseAfterFailure();
    void onStateChanged(const std::string &name, uint32_t state);

    std::unique_ptr<PulseContext> m_context;
    std::unique_ptr<PulseSubscription> m_subscription;
    CaptureStream m_stream;
    std::string m_deviceId;
    bool m_opened = false;
    std::atomic<LdAudio::SoundCapAPI::ISoundCapNotify *> m_notify { nullptr };
};
