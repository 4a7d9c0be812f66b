#pragma once

#include "KsFrameFormats.h"

#include <memory>

struct SwrContext;

namespace LdMEdia {
namespace LdAVSource {
struct AudioFrame;
}
} // namespace LdMEdia

// Converts sound to the target channels, rate and sample format, keeping the resampler's
// state between calls so consecutive pieces join without clicks.
class KsAudioConverter
{
public:
    explicit KsAudioConverter(const AudioFormat &target);
    ~KsAudioConverter();
    KsAudioConverter(const KsAudioConverter &) = delete;
    KsAudioConverter &operator=(const KsAudioConverter &) = delete;

    // The converted sound, or null when no converter can be made for the source.
    std::shared_ptr<LdMEdia::LdAVSource::AudioFrame> convert(const LdMEdia::LdAVSource::AudioFrame &source);

private:
    bool ensureContext(const LdMEdia::LdAVSource::AudioFrame &source);

    AudioFormat m_target;
    SwrContext *m_context = nullptr;
    int m_sourceChannels = 0;
    int m_sourceRate = 0;
    int m_sourceFormat = -1;
};
