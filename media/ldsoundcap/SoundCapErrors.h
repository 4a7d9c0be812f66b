#pragma once

#include "LdSoundCapAPI.h"

// The library's own code names its result codes without the namespace.
namespace SoundCapErrors = LdAudio::SoundCapAPI::SoundCapErrors;
