/*
 * Stands in for a media source in the command tests. It answers getMediaInfo with the stored path
 * and duration, while every frame read and every open fails with -1.
 */
#pragma once

#include "IKsMediafeed.h"

#include <string>

// A media source that only knows its path and length: what the commands ask of one.
class FakeMediafeed : public IKsMediafeed
{
public:
    FakeMediafeed(std::string path, uint64_t durationUs)
        : m_path(std::move(path))
        , m_duration(durationUs)
    { }

    int getVideoFrame(int64_t, std::shared_ptr<IKsVideoFrame> &) override { return -1; }
    int getAudioFrame(int64_t, int64_t, std::shared_ptr<IKsAudioFrame> &) override { return -1; }
    int setVideoFormat(const VideoFormat *) override { return 0; }
    int setAudioFormat(const AudioFormat *) override { return 0; }
    int open(const char *, ICallBack *) override { return -1; }
    void stop() override { }
    bool hasVideo() override { return true; }
    bool hasAudio() override { return false; }
    // Fills only the path and the duration, leaves the other fields of info as the caller set
    // them, and always succeeds.
    bool getMediaInfo(MediaFileInfo *info) override
    {
        info->path = m_path;
        info->duration = m_duration;
        return true;
    }
    void close() override { }

private:
    std::string m_path;
    uint64_t m_duration;
};
