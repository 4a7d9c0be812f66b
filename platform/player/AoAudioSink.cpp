/*
 * An IAudioSink over the aoplayer device calls. open records the format and starts a device; push
 * hands over byte counts; setPaused alternates sda_stop and sda_start. flush destroys the device
 * and builds a fresh one in the same format, keeping the paused state. m_dev owns the device
 * through DevDeleter, which calls sda_destroyDev.
 */
#include "AoAudioSink.h"

#include "aoplayer.h"

#include <QDebug>

namespace {
// Samples per device callback: about 23 ms at 44.1 kHz, well inside the lead the playback
// keeps queued.
constexpr int kCallbackSamples = 1024;
}

void AoAudioSink::DevDeleter::operator()(IAoRenderDev *dev) const
{
    sda_destroyDev(dev);
}

AoAudioSink::AoAudioSink() = default;

AoAudioSink::~AoAudioSink()
{
    close();
}

bool AoAudioSink::open(int channels, int sampleRate)
{
    close();
    m_channels = channels;
    m_sampleRate = sampleRate;
    // A newly opened device starts playing, so the pause flag has to match that.
    m_paused = false;
    return startDevice();
}

bool AoAudioSink::startDevice()
{
    m_dev.reset(sda_createDev());
    if (!m_dev) {
        qWarning() << "AoAudioSink::open"
                   << "no audio device";
        return false;
    }
    if (sda_start(m_dev.get(), m_channels, m_sampleRate, kCallbackSamples) < 0) {
        qWarning() << "AoAudioSink::open"
                   << "cannot start" << m_channels << "channels at" << m_sampleRate;
        m_dev.reset();
        return false;
    }
    return true;
}

void AoAudioSink::push(const int16_t *samples, int sampleFrames)
{
    if (m_dev && sampleFrames > 0)
        sda_playAudioData(m_dev.get(), samples, sampleFrames * m_channels * int(sizeof(int16_t)));
}

void AoAudioSink::setPaused(bool paused)
{
    // Repeated calls with the same state would otherwise stop or start the device twice.
    if (!m_dev || paused == m_paused)
        return;
    m_paused = paused;
    if (paused)
        sda_stop(m_dev.get());
    else
        sda_start(m_dev.get(), m_channels, m_sampleRate, kCallbackSamples);
}

void AoAudioSink::flush()
{
    if (!m_dev)
        return;
    m_dev.reset();
    // The new device starts playing, so a paused sink is stopped again to keep its state across
    // the flush.
    if (startDevice() && m_paused)
        sda_stop(m_dev.get());
}

void AoAudioSink::close()
{
    m_dev.reset();
}
