#pragma once

#include "LdMixAPI.h"
#include "LdSoundCapAPI.h"

#include <functional>

// Where the module gets its capture objects and mixers: the two libraries, or stand-ins.
struct KsAudioBackends
{
    std::function<long(LdAudio::SoundCapAPI::ILdSoundCapSrv **)> createCapture;
    std::function<void(LdAudio::SoundCapAPI::ILdSoundCapSrv **)> destroyCapture;
    std::function<long(LdAudio::PrepostAPI::ILdMixSrv **)> createMixer;
    std::function<void(LdAudio::PrepostAPI::ILdMixSrv **)> destroyMixer;

    static KsAudioBackends libraries();
};
