#pragma once

#include "LdSoundCapAPI.h"

#include <functional>
#include <string>

namespace KsAudioModule {

// The capture callbacks of one source, forwarded with the source's device id.
class SoundCapNotifyImpl : public LdAudio::SoundCapAPI::ISoundCapNotify
{
public:
    std::function<void(const std::string &id)> started;
    std::function<void(const std::string &id, long code)> stopped;
    // capturedNs: when the frames' end was captured (steady clock), 0 when not known.
    std::function<void(const std::string &id, const unsigned char *data, int frames, int64_t capturedNs)> data;
    std::function<void(const std::string &id, float volume, int muted)> volume;
    std::function<void(const std::string &id, unsigned int state)> state;
    std::function<void(const std::string &id, const std::string &nowId)> endpoint;

    explicit SoundCapNotifyImpl(std::string deviceId)
        : m_deviceId(std::move(deviceId))
    { }
    ~SoundCapNotifyImpl() override;

    void onCaptureStarted() override;
    void onCaptureStopped(long code) override;
    // Passes the id it was given, not its own.
    void onDeviceStateChanged(const char *endpointId, unsigned long newState) override;
    void onVolumeChanged(float volume, int muted) override;
    void onAudioData(const unsigned char *data, int frames) override;
    void onAudioDataAt(const unsigned char *data, int frames, int64_t captureEndNs) override;
    void onCaptureEndpointChanged(const char *endpointId) override;

    const std::string &deviceId() const { return m_deviceId; }

private:
    std::string m_deviceId;
};

} // namespace KsAudioModule
