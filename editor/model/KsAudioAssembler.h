#pragma once

#include "KsFrameFormats.h"

#include <cstdint>
#include <memory>

class IKsAudioFrame;

namespace LdMEdia {
namespace LdAVSource {
struct AudioFrame;
}
} // namespace LdMEdia

// A stretch of interleaved sound put together from pieces of several sources; silence where no
// piece was put.
class KsAudioAssembler
{
public:
    KsAudioAssembler(const AudioFormat &format, int64_t samples);

    // Copies up to count samples of piece to the sample offset; false when the piece's format
    // is not this stretch's (its place stays silent).
    bool put(int64_t offset, int64_t count, IKsAudioFrame *piece);
    std::shared_ptr<IKsAudioFrame> frame() const;

private:
    AudioFormat m_format;
    std::shared_ptr<LdMEdia::LdAVSource::AudioFrame> m_frame;
};
