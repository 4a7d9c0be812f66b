#pragma once

#include "KsAudioClockSync.h"
#include "LdSoundCapAPI.h"

#include <memory>
#include <string>
#include <vector>

namespace KsAudioModule {
class SoundCapNotifyImpl;
}

// One opened endpoint of an audio module.
struct KsAudioSource
{
    std::unique_ptr<KsAudioModule::SoundCapNotifyImpl> notify;
    LdAudio::SoundCapAPI::ILdSoundCapSrv *capture = nullptr; // freed through the backends
    LdAudio::SoundCapAPI::SoundCapFormat format {};
    std::string deviceId;
    int index = 0;
    // Capture-data modules: the source's place against the recording clock, and zeros
    // to fill with, allocated once at init.
    KsAudioClockSync sync;
    std::vector<unsigned char> zeros;
};
