/*
 * A mutex-guarded FIFO: put appends at the back; take pops from the front, or returns an empty
 * set.
 */
#include "FrameHandover.h"

#include "IKsAudioFrame.h"
#include "IKsVideoFrame.h"

void FrameHandover::put(Frames frames)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frames.push_back(std::move(frames));
}

FrameHandover::Frames FrameHandover::take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_frames.empty())
        return {};
    Frames frames = std::move(m_frames.front());
    m_frames.pop_front();
    return frames;
}
