#pragma once

#include "IAudioSink.h"

#include <memory>

class IAoRenderDev;

// Sound through the aoplayer library. aoplayer keeps no clock of its own and has no flush,
// so a flush re-creates the device and a pause closes it (its queue survives a close).
class AoAudioSink final : public IAudioSink
{
public:
    AoAudioSink();
    ~AoAudioSink() override;
    AoAudioSink(const AoAudioSink &) = delete;
    AoAudioSink &operator=(const AoAudioSink &) = delete;

    bool open(int channels, int sampleRate) override;
    void push(const int16_t *samples, int sampleFrames) override;
    void setPaused(bool paused) override;
    void flush() override;
    void close() override;

private:
    struct DevDeleter
    {
        void operator()(IAoRenderDev *dev) const;
    };
    bool startDevice();

    std::unique_ptr<IAoRenderDev, DevDeleter> m_dev;
    int m_channels = 0;
    int m_sampleRate = 0;
    bool m_paused = false;
};
