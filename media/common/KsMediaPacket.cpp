#include "KsMediaPacket.h"

IKsMediaPacket *IKsMediaPacket::create()
{
    return new KsMediaPacket;
}

int KsMediaPacket::allocate(int n)
{
    // A large enough block is kept, so steady recording allocates nothing per unit.
    m_payload.reserve(n);
    return 0;
}

uint8_t *KsMediaPacket::getData()
{
    return m_payload.data ? m_payload.data + m_payload.readOffset : nullptr;
}

void KsMediaPacket::setSize(int size)
{
    // A length beyond the payload would let writers read past the block.
    if (size < 0 || size > capacity())
        size = size < 0 ? 0 : capacity();
    m_payload.length = size;
}

int KsMediaPacket::writeData(const void *src, int len)
{
    return m_payload.write(src, len);
}

void KsMediaPacket::reset()
{
    m_payload.readOffset = 0;
    m_payload.length = 0;
}

void KsMediaPacket::release()
{
    delete this;
}

bool KsMediaPacket::getVideoInfo(KsVideoPacketInfo *out) const
{
    if (!out)
        return false;
    *out = m_videoInfo;
    return true;
}

bool KsMediaPacket::getAudioInfo(KsAudioPacketInfo *out) const
{
    if (!out)
        return false;
    *out = m_audioInfo;
    return true;
}

bool KsMediaPacket::getTimes(int64_t &dts, int64_t &pts) const
{
    dts = m_videoInfo.dts;
    pts = m_videoInfo.pts;
    return true;
}

void KsMediaPacket::setTimes(const int64_t &dts, const int64_t &pts)
{
    m_videoInfo.dts = dts;
    m_videoInfo.pts = pts;
}
