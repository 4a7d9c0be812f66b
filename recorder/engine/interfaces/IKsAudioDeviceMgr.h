#pragma once

class IKsAudioDeviceStatusNotify;

// Watches the audio endpoints of the machine.
class IKsAudioDeviceMgr
{
public:
    // Always closes the watch, also when it was never opened.
    virtual ~IKsAudioDeviceMgr() = default;
    virtual void registerCallback(IKsAudioDeviceStatusNotify *callback) = 0;
    virtual int open() = 0;
    virtual int close() = 0;
};

// A new watcher, not yet open. Deleted by the caller.
IKsAudioDeviceMgr *createAudioDeviceMgr();
