#pragma once

// Plays signed 16-bit interleaved PCM pushed by the host, through SDL2 audio.
//
//   IAoRenderDev *dev = sda_createDev();
//   sda_start(dev, channels, rate, samplesPerCallback);
//   sda_playAudioData(dev, pcm, bytes);   // as decoded audio arrives
//   sda_stop(dev);
//   sda_destroyDev(dev);
//
// Every function returns -1 (or does nothing) for a null device.

#include "IAoRenderDev.h"

extern "C" {

AOPLAYER_EXPORT IAoRenderDev *sda_createDev();
AOPLAYER_EXPORT int sda_start(IAoRenderDev *dev, int channels, int frequency, int samples);
AOPLAYER_EXPORT int sda_pause(IAoRenderDev *dev);
AOPLAYER_EXPORT int sda_stop(IAoRenderDev *dev);
AOPLAYER_EXPORT int sda_playAudioData(IAoRenderDev *dev, const void *data, int bytes);
AOPLAYER_EXPORT void sda_destroyDev(IAoRenderDev *dev);
}
