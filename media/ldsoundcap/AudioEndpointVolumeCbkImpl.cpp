/*
 * Forwards volume notifications to the owner's handler, clamping volume to 0.0..1.0, turning
 * non-finite values into 0.0 and muted into 1 or 0.
 */
#include "AudioEndpointVolumeCbkImpl.h"

#include <algorithm>
#include <cmath>

AudioEndpointVolumeCbkImpl::AudioEndpointVolumeCbkImpl(Handler handler)
    : m_handler(std::move(handler))
{ }

void AudioEndpointVolumeCbkImpl::onNotify(double volume, bool muted) const
{
    if (!m_handler)
        return;
    const double level = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
    m_handler(static_cast<float>(level), muted ? 1 : 0);
}
