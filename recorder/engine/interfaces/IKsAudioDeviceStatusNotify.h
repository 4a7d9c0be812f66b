#pragma once

// Endpoint state changes of the whole machine, called on the sound server's notification
// thread. States: 1 present and active, 4 not present.
class IKsAudioDeviceStatusNotify
{
public:
    virtual ~IKsAudioDeviceStatusNotify() = default;
    virtual void onDeviceStateChanged(const char *deviceId, unsigned long state) = 0;
};
