#pragma once

#include <memory>

class IKsVideoFrame;
class KsFFAudioFrame;
class KsFFVideoFrame;
struct AudioFormat;
struct VideoFormat;

// Silence and a black picture, one set per player and per export encoder. The default set:
// 1920 samples of 2-channel 48 kHz 16-bit sound (not zeroed until a reset) and a black
// 1280 x 720 I420 picture.
class BlankFrames
{
public:
    BlankFrames();
    ~BlankFrames();
    BlankFrames(const BlankFrames &) = delete;
    BlankFrames &operator=(const BlankFrames &) = delete;

    // Replaces both frames: duration microseconds of silence and a black picture.
    void reset(const AudioFormat *audio, const VideoFormat *video, int duration);
    // Hands out the black picture.
    void blankVideo(std::shared_ptr<IKsVideoFrame> &video);

    std::shared_ptr<KsFFAudioFrame> audioFrame() const { return m_audio; }
    std::shared_ptr<KsFFVideoFrame> videoFrame() const { return m_video; }

private:
    std::shared_ptr<KsFFAudioFrame> m_audio;
    std::shared_ptr<KsFFVideoFrame> m_video;
};
