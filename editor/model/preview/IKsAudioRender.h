#pragma once

#include <memory>

class IKsAudioFrame;

// Plays 16-bit sound through the audio output library; used on the render thread.
class IKsAudioRender
{
public:
    // Released (release()) when the last holder lets go.
    static std::shared_ptr<IKsAudioRender> create();

    virtual ~IKsAudioRender() = default;
    virtual int play(IKsAudioFrame *frame) = 0;
    virtual void stop() = 0;
    // stop, destroy the device, delete.
    virtual void release() = 0;
};
