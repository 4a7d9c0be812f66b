#include "CAoDev.h"

#include "CQueBuf.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

CAoDev::CAoDev() = default;

CAoDev::~CAoDev()
{
    uninit();
}

int CAoDev::init()
{
    if (m_initialised)
        return 0;
    m_pool.reserve(CAoBufQueue::kCapacity);
    for (int i = 0; i < CAoBufQueue::kCapacity; ++i) {
        auto buf = std::make_unique<CQueBuf>();
        if (buf->reserve(kBufferBytes) < 0) {
            m_queue.clear();
            m_pool.clear();
            return -1;
        }
        m_queue.putFree(buf.get());
        m_pool.push_back(std::move(buf));
    }
    m_initialised = true;
    return 0;
}

bool CAoDev::validParameters(int channels, int frequency, int samples)
{
    // SDL_AudioSpec keeps channels in a byte and samples in 16 bits: larger values
    // would silently wrap into a different format. SDL opens with a negative frequency, and
    // its audio thread then never ends, so closing would hang. 0 samples lets SDL choose.
    return channels > 0 && channels <= 255 && frequency > 0 && samples >= 0 && samples <= 65535;
}

int CAoDev::start(int channels, int frequency, int samples)
{
    if (!validParameters(channels, frequency, samples))
        return -1;
    if (m_open) {
        if (channels == m_channels && frequency == m_frequency)
            return 1;
        stop();
    }

    SDL_AudioSpec spec;
    SDL_zero(spec);
    spec.freq = frequency;
    spec.format = AUDIO_S16LSB;
    spec.channels = Uint8(channels);
    spec.silence = 0;
    spec.samples = Uint16(samples);
    spec.callback = &CAoDev::fillCallback;
    spec.userdata = this;
    // No obtained format: SDL converts to whatever the device really plays.
    if (SDL_OpenAudio(&spec, nullptr) != 0)
        return -1;

    m_channels = channels;
    m_frequency = frequency;
    m_samples = samples;
    m_open = true;
    SDL_PauseAudio(0);
    return 0;
}

int CAoDev::pause()
{
    if (m_open)
        SDL_PauseAudio(0);
    return 0;
}

int CAoDev::stop()
{
    if (m_open) {
        SDL_PauseAudio(1);
        // Joins SDL's audio thread: the callback no longer runs after this.
        SDL_CloseAudio();
        m_open = false;
    }
    releaseCurrent();
    return 0;
}

int CAoDev::playAudioData(const void *data, int bytes)
{
    if (!m_open || !data || bytes <= 0)
        return -1;
    CQueBuf *buf = m_queue.takeFree();
    if (!buf)
        buf = m_queue.takeFilled(); // pool full: the oldest queued audio gives way
    if (!buf)
        return -1;

    buf->readOffset = 0;
    buf->length = 0;
    if (buf->reserve(bytes) < 0) {
        m_queue.putFree(buf);
        return -1;
    }
    buf->write(data, bytes);
    m_queue.putFilled(buf);
    return 0;
}

int CAoDev::uninit()
{
    stop();
    if (m_initialised) {
        m_queue.clear();
        m_pool.clear();
        m_initialised = false;
    }
    return 0;
}

void CAoDev::fillCallback(void *userdata, uint8_t *stream, int len)
{
    if (userdata && stream && len > 0)
        static_cast<CAoDev *>(userdata)->fill(stream, len);
}

void CAoDev::fill(uint8_t *out, int len)
{
    std::memset(out, 0, size_t(len));
    int written = 0;
    while (written < len) {
        if (!m_current)
            m_current = m_queue.takeFilled();
        if (!m_current)
            break; // nothing queued: the rest stays silent
        written += drainCurrent(out + written, len - written);
    }
}

int CAoDev::drainCurrent(uint8_t *out, int len)
{
    const int n = std::min(len, m_current->length);
    std::memcpy(out, m_current->data + m_current->readOffset, size_t(n));
    m_current->readOffset += n;
    m_current->length -= n;
    if (m_current->length == 0)
        releaseCurrent();
    return n;
}

void CAoDev::releaseCurrent()
{
    if (!m_current)
        return;
    m_current->readOffset = 0;
    m_current->length = 0;
    m_queue.putFree(m_current);
    m_current = nullptr;
}
