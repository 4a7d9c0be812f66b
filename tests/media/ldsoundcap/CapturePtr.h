#pragma once

#include "LdSoundCapAPI.h"

#include <memory>

// Owns a capture service made by CreateInstance.
struct CapDeleter
{
    void operator()(LdAudio::SoundCapAPI::ILdSoundCapSrv *p) const { LdAudio::SoundCapAPI::DestoryInstance(&p); }
};
using CapPtr = std::unique_ptr<LdAudio::SoundCapAPI::ILdSoundCapSrv, CapDeleter>;
