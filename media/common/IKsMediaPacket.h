#pragma once

#include "KsAudioPacketInfo.h"
#include "KsVideoPacketInfo.h"

#include <cstdint>

// One encoded unit (H.264 access unit, AAC frame or JPEG image) lent by the packet pool to
// producers and writers. Types: 0 audio, 1 video, 2 photo.
class IKsMediaPacket
{
public:
    enum Type { Audio = 0, Video = 1, Photo = 2 };

    // A packet of type 0 with an empty payload; freed with release().
    static IKsMediaPacket *create();

    virtual ~IKsMediaPacket() = default;
    virtual int allocate(int n) = 0;
    virtual void setType(int type) = 0;
    virtual int getType() const = 0;
    virtual uint8_t *getData() = 0;
    virtual int getSize() const = 0;
    virtual void setSize(int size) = 0;
    virtual int reserved7(int, int) { return 0; }
    // 0, or -1 when len does not fit the allocated payload (nothing copied).
    virtual int writeData(const void *src, int len) = 0;
    virtual void reset() = 0;
    virtual void release() = 0;
    virtual bool isPhoto() const = 0;
    virtual bool getVideoInfo(KsVideoPacketInfo *out) const = 0;
    virtual bool getAudioInfo(KsAudioPacketInfo *out) const = 0;
    virtual void setVideoInfo(const KsVideoPacketInfo &in) = 0;
    virtual void setAudioInfo(const KsAudioPacketInfo &in) = 0;
    virtual bool getTimes(int64_t &dts, int64_t &pts) const = 0;
    virtual void setTimes(const int64_t &dts, const int64_t &pts) = 0;
    virtual bool reserved18(int, int) { return false; }
    virtual void reserved19(int, int) { }
};
