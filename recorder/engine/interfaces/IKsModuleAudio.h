#pragma once

#include "KsAudioDeviceChoice.h"
#include "KsAudioParams.h"

#include <string>
#include <vector>

class IKsMediaTime;
class IKsModuleAudioCbk;
class IKsModulePoolMgr;

// The recorder's audio: one or two endpoints captured either as level readings (preview)
// or mixed and encoded to AAC packets for the packet pool (capture-data). Every operation
// but the destructor returns 0 on success.
class IKsModuleAudio
{
public:
    // Runs release(), so a module is freed with its sources closed.
    virtual ~IKsModuleAudio() = default;
    virtual int initWithDevices(const std::vector<KsAudioDeviceChoice> &devices, const KsAudioParams *params) = 0;
    // Every id weighs 1 in the mix.
    virtual int init(const std::vector<std::string> &deviceIds, const KsAudioParams *params) = 0;
    virtual int initDevice(const std::string &deviceId, const KsAudioParams *params) = 0;
    // Set 0: the system sound; 1: the default microphone; 2: both, microphone first (weighs 9:1).
    virtual int initDefault(int sourceSet, const KsAudioParams *params) = 0;
    virtual int setPoolModule(IKsModulePoolMgr *pool) = 0;
    virtual int registerCallback(IKsModuleAudioCbk *callback) = 0;
    // Capture-data modules stamp their audio with this clock; preview modules ignore it.
    virtual int start(IKsMediaTime *clock) = 0;
    virtual int pause() = 0;
    virtual int resume() = 0;
    virtual int stop() = 0;
    // Closes and frees every source and the mixer; the module can be initialised again.
    virtual int release() = 0;
    // End of a recording, before the pool is drained: stops the captures, fills each source
    // up to the clock's time, and sends everything the mixer still holds to the pool (waiting
    // for free packets while the pool accepts them), so the audio does not end early.
    // -1 for a module that is not a started capture-data module.
    virtual int drain() = 0;
};

// mode 1: a preview module; any other value: a capture-data module. Deleted by the caller.
IKsModuleAudio *createAudioModule(int mode);
