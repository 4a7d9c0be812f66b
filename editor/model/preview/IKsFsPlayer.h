#pragma once

#include <cstdint>
#include <memory>

class IKsAudioRender;
class IKsFrameSource;
class IKsVideoRender;

// Plays a frame source into a window with sound. Results: 0 success.
class IKsFsPlayer
{
public:
    class ICallBack
    {
    public:
        virtual ~ICallBack() = default;
        virtual void error(int code, const char *message) = 0;
        // Playback reached its end. Called on the pump thread.
        virtual void onStoped() = 0;
        // Milliseconds. Called on the pump thread.
        virtual void onProgress(int position) = 0;
    };

    // A new player without parent; ended with release().
    static IKsFsPlayer *create();

    virtual ~IKsFsPlayer() = default;
    virtual int setCallBack(ICallBack *callback) = 0;
    virtual int start() = 0;
    virtual int setPause(bool pause) = 0;
    virtual bool isPaused() = 0;
    virtual int stop() = 0;
    virtual int seek(int64_t positionMs, bool play) = 0;
    virtual int setVolume(int percent) = 0;
    virtual int setFrameDuration(unsigned milliseconds) = 0;
    virtual void repaint() = 0;
    // stop, end the render thread, delete the player.
    virtual void release() = 0;
    virtual int setRenderWindow(void *window) = 0;
    virtual int setFrameSource(std::shared_ptr<IKsFrameSource> source) = 0;
    virtual int setRenders(std::shared_ptr<IKsAudioRender> audio, std::shared_ptr<IKsVideoRender> video) = 0;
};
