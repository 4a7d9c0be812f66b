/*
 * Connects the capture library's endpoint notification service to the module's device-manager
 * interface. open registers this object as the listener, each state change is passed on to the
 * registered callback, and close or destruction ends the service.
 */
#include "AudioEpChangedNotifyMgr.h"

#include "IKsAudioDeviceStatusNotify.h"

AudioEpChangedNotifyMgr::~AudioEpChangedNotifyMgr()
{
    LdAudio::SoundCapAPI::LdEndPointNotifySrv::Close();
}

void AudioEpChangedNotifyMgr::onEndPointStateChanged(const char *endpointId, unsigned long newState)
{
    // Changes that arrive before registerCallback, or after a null callback was registered, are
    // dropped.
    if (m_callback)
        m_callback->onDeviceStateChanged(endpointId, newState);
}

int AudioEpChangedNotifyMgr::open()
{
    // Passes itself as the listener, so the library calls back onEndPointStateChanged on this
    // object; the library's result code is returned as an int.
    return static_cast<int>(LdAudio::SoundCapAPI::LdEndPointNotifySrv::Open(this));
}

int AudioEpChangedNotifyMgr::close()
{
    return static_cast<int>(LdAudio::SoundCapAPI::LdEndPointNotifySrv::Close());
}

IKsAudioDeviceMgr *createAudioDeviceMgr()
{
    return new AudioEpChangedNotifyMgr();
}
