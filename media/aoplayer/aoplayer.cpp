#include "aoplayer.h"

#include "CAoDev.h"

#include <SDL.h>

#include <memory>
#include <mutex>

namespace {

// SDL's timer and audio subsystems are set up once and kept for the life of the process; a
// failed attempt is tried again by the next device.
bool ensureSdlAudio()
{
    static std::mutex mutex;
    static bool ready = false;
    std::lock_guard<std::mutex> guard(mutex);
    if (!ready) {
        // SDL would turn SIGTERM and SIGINT into an event nobody here reads, and the program
        // could no longer be ended by a log-out or `kill`: the host handles its own signals.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ready = SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_AUDIO) == 0;
    }
    return ready;
}

} // namespace

IAoRenderDev *sda_createDev()
{
    if (!ensureSdlAudio())
        return nullptr;
    auto dev = std::make_unique<CAoDev>();
    if (dev->init() != 0)
        return nullptr;
    return dev.release(); // freed by sda_destroyDev
}

int sda_start(IAoRenderDev *dev, int channels, int frequency, int samples)
{
    return dev ? dev->start(channels, frequency, samples) : -1;
}

int sda_pause(IAoRenderDev *dev)
{
    return dev ? dev->pause() : -1;
}

int sda_stop(IAoRenderDev *dev)
{
    return dev ? dev->stop() : -1;
}

int sda_playAudioData(IAoRenderDev *dev, const void *data, int bytes)
{
    return dev ? dev->playAudioData(data, bytes) : -1;
}

void sda_destroyDev(IAoRenderDev *dev)
{
    if (!dev)
        return;
    dev->uninit();
    delete dev;
}
