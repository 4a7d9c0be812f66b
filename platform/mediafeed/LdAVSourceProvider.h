#pragma once

#include "LdAVSource.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class LdVideoReader;
class LdAudioReader;

namespace LdMEdia {
namespace LdAVSource {

// One opened media file. Pictures and sound have a decoder and a lock each, so a picture
// request never moves the read position of sound and the two can run at the same time.
class LdAVSourceProvider : public IAVSourceProvider
{
public:
    LdAVSourceProvider();
    ~LdAVSourceProvider() override;
    LdAVSourceProvider(const LdAVSourceProvider &) = delete;
    LdAVSourceProvider &operator=(const LdAVSourceProvider &) = delete;

    void setVideoOutput(const LdVideoOutput &output) override;
    void setAudioOutput(const LdAudioOutput &output) override;
    bool open(const char *path, IAVSourceBackgroundRunner *runner) override;
    bool hasVideo() override;
    bool hasAudio() override;
    bool getTracks(std::vector<LdTrackInfo> &tracks) override;
    std::shared_ptr<VideoFrame> getVideoFrame(int64_t timeMs) override;
    std::shared_ptr<AudioFrame> getAudio(int64_t startMs, int64_t lengthMs) override;
    void close() override;

private:
    bool load(const char *path, IAVSourceProgressSink *sink);
    bool interrupted() const;

    std::mutex m_videoMutex;
    std::unique_ptr<LdVideoReader> m_video;
    LdVideoOutput m_videoOutput;
    std::mutex m_audioMutex;
    std::unique_ptr<LdAudioReader> m_audio;
    LdAudioOutput m_audioOutput;
    std::mutex m_tracksMutex;
    std::vector<LdTrackInfo> m_tracks;
    bool m_opened = false;
    std::atomic<bool> m_hasVideo { false };
    std::atomic<bool> m_hasAudio { false };
    std::atomic<bool> m_closing { false };
    // The open's progress sink, only while the open runs (on the open's thread).
    std::atomic<IAVSourceProgressSink *> m_sink { nullptr };
};

} // namespace LdAVSource
} // namespace LdMEdia
