#pragma once

#include "IKsAudioFrame.h"

#include <memory>

struct AVFrame;

// Signed 16-bit interleaved sound that owns one AVFrame.
class KsFFAudioFrame : public IKsAudioFrame
{
public:
    static std::shared_ptr<KsFFAudioFrame> create();
    ~KsFFAudioFrame() override;
    KsFFAudioFrame(const KsFFAudioFrame &) = delete;
    KsFFAudioFrame &operator=(const KsFFAudioFrame &) = delete;

    // Takes ownership of frame; a null frame leaves this one empty.
    void init(AVFrame *frame);

    void *getNativeFrame() override;
    bool getFormat(AudioFrameFormat *out) override;

private:
    KsFFAudioFrame() = default;
    AVFrame *m_frame = nullptr;
    AudioFrameFormat m_format;
};
