/*
 * Plays sound frames through an aoplayer device. The device is created on the first frame, and
 * each frame restarts it with that frame's channel count and rate.
 */
#include "KsAudioRender.h"

#include "IKsAudioFrame.h"

#include <aoplayer.h>

std::shared_ptr<IKsAudioRender> IKsAudioRender::create()
{
    // The deleter calls release, which deletes the object, so the shared pointer never deletes it
    // directly.
    return std::shared_ptr<IKsAudioRender>(new KsAudioRender, [](IKsAudioRender *render) { render->release(); });
}

KsAudioRender::~KsAudioRender()
{
    stop();
    destroyDevice();
}

int KsAudioRender::play(IKsAudioFrame *frame)
{
    if (!frame)
        return 0;
    if (!m_device)
        m_device = sda_createDev();
    if (!m_device)
        return 0;
    AudioFrameFormat format;
    frame->getFormat(&format);
    // 80 ms of device buffer; the library changes nothing while channels and rate stay.
    const int started
        = sda_start(m_device, format.channels, format.sampleRate, format.sampleRate * format.channels * 80 / 1000);
    if (started < 0)
        return started;
    m_started = true;
    return sda_playAudioData(m_device, frame->data, frame->size);
}

void KsAudioRender::stop()
{
    if (m_started)
        sda_stop(m_device);
    m_started = false;
}

void KsAudioRender::destroyDevice()
{
    if (m_device)
        sda_destroyDev(m_device);
    m_device = nullptr;
}

void KsAudioRender::release()
{
    delete this; // the destructor stops and destroys the device
}
