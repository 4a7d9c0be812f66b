/*
 * The concrete packet behind IKsMediaPacket::create: a type tag, video and audio info records, and
 * an owned CQueBuf payload whose usable bytes start at readOffset.
 */
#pragma once

#include "CQueBuf.h"
#include "IKsMediaPacket.h"

class KsMediaPacket : public IKsMediaPacket
{
public:
    KsMediaPacket() = default;
    ~KsMediaPacket() override = default;
    // Copying is deleted because the payload owns its block.
    KsMediaPacket(const KsMediaPacket &) = delete;
    KsMediaPacket &operator=(const KsMediaPacket &) = delete;

    int allocate(int n) override;
    void setType(int type) override { m_type = type; }
    int getType() const override { return m_type; }
    uint8_t *getData() override;
    // The length is clamped by setSize, so it never exceeds capacity().
    int getSize() const override { return m_payload.length; }
    void setSize(int size) override;
    int writeData(const void *src, int len) override;
    void reset() override;
    // It deletes this, so only packets from create may be released.
    void release() override;
    bool isPhoto() const override { return m_type == Photo; }
    bool getVideoInfo(KsVideoPacketInfo *out) const override;
    bool getAudioInfo(KsAudioPacketInfo *out) const override;
    void setVideoInfo(const KsVideoPacketInfo &in) override { m_videoInfo = in; }
    void setAudioInfo(const KsAudioPacketInfo &in) override { m_audioInfo = in; }
    bool getTimes(int64_t &dts, int64_t &pts) const override;
    void setTimes(const int64_t &dts, const int64_t &pts) override;

    // Bytes usable at getData().
    int capacity() const { return m_payload.capacity - m_payload.readOffset; }

private:
    // It defaults to Audio, which is the type 0 that create promises.
    int32_t m_type = Audio;
    // It also holds the stamps that getTimes and setTimes read and write, for every type.
    KsVideoPacketInfo m_videoInfo;
    KsAudioPacketInfo m_audioInfo;
    CQueBuf m_payload;
};
