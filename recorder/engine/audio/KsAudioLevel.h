#pragma once

#include "LdSoundCapAPI.h"

// The level of one captured packet in dB: 10 log10 of the mean over frames of the summed
// squares of the channel samples divided by channels squared. Samples count as stored:
// integers unscaled, floats as they are; other formats count as 0.
class KsAudioLevel
{
public:
    static float compute(const unsigned char *data, int frames, const LdAudio::SoundCapAPI::SoundCapFormat &format);
};
