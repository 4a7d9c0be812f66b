#pragma once

#include <functional>

// The callback registered for one endpoint's volume: hands each notification to its owner,
// with the volume clamped to 0.0..1.0 (the server reports amplified levels above 1.0).
class AudioEndpointVolumeCbkImpl
{
public:
    using Handler = std::function<void(float volume, int muted)>;

    explicit AudioEndpointVolumeCbkImpl(Handler handler);
    void onNotify(double volume, bool muted) const;

private:
    Handler m_handler;
};
