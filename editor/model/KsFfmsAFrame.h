#pragma once

#include "IKsAudioFrame.h"

#include <memory>

namespace LdMEdia {
namespace LdAVSource {
struct AudioFrame;
}
} // namespace LdMEdia

// Sound of the media-source library (or made by the editor in its form), shared, not copied.
class KsFfmsAFrame : public IKsAudioFrame
{
public:
    explicit KsFfmsAFrame(std::shared_ptr<LdMEdia::LdAVSource::AudioFrame> frame);

    // The library's AudioFrame, or null for an empty frame.
    void *getNativeFrame() override;
    bool getFormat(AudioFrameFormat *out) override;

private:
    std::shared_ptr<LdMEdia::LdAVSource::AudioFrame> m_frame;
    AudioFrameFormat m_format;
};
