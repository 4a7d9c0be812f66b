/*
 * Copies a source's sound into bytes the player owns so volume scaling can change it. getFormat
 * returns the format copied with it.
 */
#include "KsPcmFrame.h"

#include <cstring>

std::shared_ptr<KsPcmFrame> KsPcmFrame::copyOf(IKsAudioFrame &source)
{
    auto frame = std::make_shared<KsPcmFrame>();
    source.getFormat(&frame->m_format);
    if (source.data && source.size > 0) {
        frame->m_bytes.assign(source.data, source.data + source.size);
        frame->data = frame->m_bytes.data();
        frame->size = source.size;
    }
    return frame;
}

bool KsPcmFrame::getFormat(AudioFrameFormat *out)
{
    if (!out)
        return false;
    *out = m_format;
    return true;
}
