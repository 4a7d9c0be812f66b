/*
 * An IKsAudioRender backed by an aoplayer device, which play creates and the destructor stops and
 * destroys.
 */
#pragma once

#include "IKsAudioRender.h"

class IAoRenderDev;

class KsAudioRender : public IKsAudioRender
{
public:
    KsAudioRender() = default;
    ~KsAudioRender() override;
    KsAudioRender(const KsAudioRender &) = delete;
    KsAudioRender &operator=(const KsAudioRender &) = delete;

    int play(IKsAudioFrame *frame) override;
    void stop() override;
    void release() override;

private:
    void destroyDevice();

    IAoRenderDev *m_device = nullptr;
    bool m_started = false;
};
