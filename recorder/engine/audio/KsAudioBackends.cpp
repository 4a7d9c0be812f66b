/*
 * Builds the default backend set, whose four functions forward directly to the create and destroy
 * calls of the capture and mixer libraries; the create functions return the library's result code
 * unchanged.
 */
#include "KsAudioBackends.h"

KsAudioBackends KsAudioBackends::libraries()
{
    KsAudioBackends b;
    b.createCapture = [](LdAudio::SoundCapAPI::ILdSoundCapSrv **p) { return LdAudio::SoundCapAPI::CreateInstance(p); };
    b.destroyCapture = [](LdAudio::SoundCapAPI::ILdSoundCapSrv **p) { LdAudio::SoundCapAPI::DestoryInstance(p); };
    b.createMixer = [](LdAudio::PrepostAPI::ILdMixSrv **p) { return LdAudio::PrepostAPI::CreateInstance(p); };
    b.destroyMixer = [](LdAudio::PrepostAPI::ILdMixSrv **p) { LdAudio::PrepostAPI::DestoryInstance(p); };
    return b;
}
