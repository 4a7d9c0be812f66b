#pragma once

#include "IKsSerializeItem.h"

#include <cstdint>
#include <memory>

class IKsVideoFrame;
class IKsAudioFrame;
class QImage;
class QSize;
template<typename T>
class QVector;
struct VideoFormat;
struct AudioFormat;

// Every time-addressed producer of pictures and sound: a media file, a clip, a track, the
// project, the title. Times are microseconds; results 0 on success, negative on failure.
class IKsFrameSource : public IKsSerializeItem
{
public:
    virtual ~IKsFrameSource() = default;
    virtual int getVideoFrame(int64_t time, std::shared_ptr<IKsVideoFrame> &out) = 0;
    virtual int getAudioFrame(int64_t start, int64_t duration, std::shared_ptr<IKsAudioFrame> &out) = 0;
    virtual int setVideoFormat(const VideoFormat *format) = 0;
    virtual int setAudioFormat(const AudioFormat *format) = 0;
    virtual int64_t getDuration();
    // The picture at time as a 32-bit RGB image of size.
    virtual int getThumbnail(int64_t time, const QSize &size, QImage *out);
    // getThumbnail at 160 x 120.
    virtual int getDefaultThumbnail(int64_t time, QImage *out);
    // count pictures evenly over the duration; returns the number of images in out.
    virtual int getThumbnails(int count, QVector<QImage> *out);
    virtual void release();
};
