#pragma once

#include "IKsFrameSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MediaTrackInfo
{
    int32_t kind = 0; // 1 video, 2 audio, 0 other
    int32_t params[4] = {};
    int32_t duration = 0; // microseconds
};

struct MediaFileInfo
{
    std::string path; // 8-bit
    uint64_t duration = 0; // microseconds, of the longest track
    std::vector<MediaTrackInfo> tracks;
};

// An opened media file as a frame source. It opens on a thread of its own and reports
// through the callback on that thread.
class IKsMediafeed : public IKsFrameSource
{
public:
    class ICallBack
    {
    public:
        virtual ~ICallBack() = default;
        virtual void error(int code, const char *message) = 0;
        // The open has ended, successfully or not.
        virtual void onStoped(bool ok) = 0;
        virtual void onProgress(int done, int total) = 0;
    };

    static std::shared_ptr<IKsMediafeed> create();

    // 0 when the open thread started, -1 otherwise.
    virtual int open(const char *path, ICallBack *callback) = 0;
    virtual void stop() = 0;
    virtual bool hasVideo() = 0;
    virtual bool hasAudio() = 0;
    virtual bool getMediaInfo(MediaFileInfo *info) = 0;
    virtual void close() = 0;
};

// Environment of the media-source library: the media cache folder (8-bit path).
void initMediafeedEnv(const char *path);
void uninitMediafeedEnv();
