#pragma once

#include "IKsFrameSource.h"
#include "KsFrameFormats.h"

#include <mutex>
#include <vector>

// A frame source made in memory: I420 pictures whose luma is the frame's index times 8, and a
// 16-bit tone; it records every request. Pictures fail with -7 from failAtUs on.
class FakeFrameSource : public IKsFrameSource
{
public:
    explicit FakeFrameSource(int64_t durationUs)
        : m_duration(durationUs)
    {
    }

    int getVideoFrame(int64_t time, std::shared_ptr<IKsVideoFrame> &out) override;
    int getAudioFrame(int64_t start, int64_t duration, std::shared_ptr<IKsAudioFrame> &out) override;
    int setVideoFormat(const VideoFormat *format) override;
    int setAudioFormat(const AudioFormat *format) override;
    int64_t getDuration() override { return m_duration; }

    void setFailAt(int64_t us) { m_failAt = us; }
    // The first picture's luma; later ones count up by 8.
    void setLumaBase(int luma) { m_lumaBase = luma; }
    // Sound requests answer with half the length asked for.
    void setShortAudio(bool shortAudio) { m_shortAudio = shortAudio; }
    // A picture of another size than the format asks for, or none at all (no planes).
    void setPictureSize(int width, int height) { m_pictureWidth = width, m_pictureHeight = height; }

    std::vector<int64_t> videoTimes();
    std::vector<int64_t> audioTimes();

    // A black-to-white I420 picture of a size, luma value everywhere.
    static std::shared_ptr<IKsVideoFrame> picture(int width, int height, int luma, int chroma = KsChromaI420);

private:
    std::mutex m_mutex;
    int64_t m_duration;
    int64_t m_failAt = INT64_MAX;
    bool m_shortAudio = false;
    int m_lumaBase = 16;
    int m_pictureWidth = -1;
    int m_pictureHeight = -1;
    VideoFormat m_video;
    AudioFormat m_audio;
    std::vector<int64_t> m_videoTimes;
    std::vector<int64_t> m_audioTimes;
};
