/*
 * Turns each capture callback into a call of the matching bound function, tagged with the device
 * id given at construction; an unbound function makes the callback do nothing. Both audio-data
 * callbacks reach the same function, the untimed one with capture time 0. State changes carry the
 * endpoint id the capture layer reports, and null ids become empty strings.
 */
#include "SoundCapNotifyImpl.h"

namespace KsAudioModule {

SoundCapNotifyImpl::~SoundCapNotifyImpl() = default;

void SoundCapNotifyImpl::onCaptureStarted()
{
    if (started)
        started(m_deviceId);
}

void SoundCapNotifyImpl::onCaptureStopped(long code)
{
    if (stopped)
        stopped(m_deviceId, code);
}

void SoundCapNotifyImpl::onDeviceStateChanged(const char *endpointId, unsigned long newState)
{
    if (state)
        state(endpointId ? std::string(endpointId) : std::string(), static_cast<unsigned int>(newState));
}

void SoundCapNotifyImpl::onVolumeChanged(float level, int muted)
{
    if (volume)
        volume(m_deviceId, level, muted);
}

void SoundCapNotifyImpl::onCaptureEndpointChanged(const char *endpointId)
{
    if (endpoint)
        endpoint(m_deviceId, endpointId ? std::string(endpointId) : std::string());
}

void SoundCapNotifyImpl::onAudioData(const unsigned char *bytes, int frames)
{
    if (data)
        data(m_deviceId, bytes, frames, 0);
}

void SoundCapNotifyImpl::onAudioDataAt(const unsigned char *bytes, int frames, int64_t captureEndNs)
{
    if (data)
        data(m_deviceId, bytes, frames, captureEndNs);
}

} // namespace KsAudioModule
