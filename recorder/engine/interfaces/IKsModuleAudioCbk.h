#pragma once

// Events of an audio module, called on the capture library's threads.
class IKsModuleAudioCbk
{
public:
    virtual ~IKsModuleAudioCbk() = default;
    virtual void OnStarted(const char *szDeviceId) = 0;
    // 0 after a normal stop, else the capture library's error.
    virtual void OnStoped(const char *szDeviceId, long lErrCode) = 0;
    // Only for sources opened as the default endpoints.
    virtual void OnDeviceStateChanged(const char *szDefaultDeviceId, unsigned long dwNewState) = 0;
    // Preview modules only: the level of one captured packet, in dB.
    virtual void OnVolume(const char *szDeviceId, float level) = 0;
    // Capture-data modules: the sound of the chosen device now comes from nowId: the device
    // itself again, the system's default standing in for it, or "" (silence) while there is
    // none. The recording goes on meanwhile.
    virtual void OnCaptureEndpointChanged(const char *szDeviceId, const char *nowId)
    {
        (void)szDeviceId;
        (void)nowId;
    }
};
