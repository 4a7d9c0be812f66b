#pragma once

#include "AudioEndpointVolumeCbkImpl.h"

#include <atomic>
#include <memory>
#include <string>

class PulseContext;
class PulseVolumeWatch;

// Keeps the last master volume and mute flag of the opened endpoint (for a loopback capture,
// the sink's). Nothing is forwarded: the values are only kept for whoever asks.
class EndpointVolumeWatcher
{
public:
    EndpointVolumeWatcher();
    ~EndpointVolumeWatcher();
    EndpointVolumeWatcher(const EndpointVolumeWatcher &) = delete;
    EndpointVolumeWatcher &operator=(const EndpointVolumeWatcher &) = delete;

    // render: the endpoint is a sink (else a source). 0, VolumeActivateFailed or
    // VolumeRegisterFailed.
    long open(const std::string &endpointName, bool render);
    // 0, or VolumeUnregisterFailed; the watch is gone either way.
    long close();

    float volume() const { return m_volume.load(); }
    int muted() const { return m_muted.load(); }

private:
    void store(float volume, int muted);

    // Its own connection: the watch takes the connection's one subscription slot.
    std::unique_ptr<PulseContext> m_context;
    std::unique_ptr<PulseVolumeWatch> m_watch;
    AudioEndpointVolumeCbkImpl m_callback;
    std::atomic<float> m_volume { 1.0f };
    std::atomic<int> m_muted { 0 };
};
