#pragma once

#include <deque>
#include <memory>
#include <mutex>

class IKsAudioFrame;
class IKsVideoFrame;

// The frames the pump hands to the render thread, oldest first, under a lock of ours. The queued
// signal that tells the render thread one is waiting goes through Qt's event queue, whose lock the
// thread sanitizer cannot see; the frames themselves must not depend on it.
class FrameHandover
{
public:
    struct Frames
    {
        std::shared_ptr<IKsAudioFrame> audio;
        std::shared_ptr<IKsVideoFrame> video;
    };

    void put(Frames frames);
    // The oldest frames not yet taken; both empty when there are none.
    Frames take();

private:
    std::mutex m_mutex;
    std::deque<Frames> m_frames;
};
