#pragma once

#include "IKsAudioFrame.h"

#include <memory>
#include <vector>

// Sound the player owns: a copy it may change (volume) without touching what the source
// handed out, which the source may hand out again.
class KsPcmFrame : public IKsAudioFrame
{
public:
    static std::shared_ptr<KsPcmFrame> copyOf(IKsAudioFrame &source);

    void *getNativeFrame() override { return nullptr; }
    bool isContiguous() override { return true; }
    bool getFormat(AudioFrameFormat *out) override;

private:
    std::vector<uint8_t> m_bytes;
    AudioFrameFormat m_format;
};
