/*
 * Declares one object that receives endpoint changes from the capture library and also acts as the
 * module's audio device manager; its only state is the callback pointer, which registerCallback
 * sets and every change reads.
 */
#pragma once

#include "IKsAudioDeviceMgr.h"
#include "LdSoundCapAPI.h"

class IKsAudioDeviceStatusNotify;

// Relays the machine's endpoint state changes to the registered callback.
class AudioEpChangedNotifyMgr : public LdAudio::SoundCapAPI::IEndPointChangedNotify, public IKsAudioDeviceMgr
{
public:
    AudioEpChangedNotifyMgr() = default;
    ~AudioEpChangedNotifyMgr() override;

    void onEndPointStateChanged(const char *endpointId, unsigned long newState) override;

    void registerCallback(IKsAudioDeviceStatusNotify *callback) override { m_callback = callback; }
    int open() override;
    int close() override;

private:
    // Not owned here; registerCallback may replace it at any time.
    IKsAudioDeviceStatusNotify *m_callback = nullptr;
};
