#pragma once

#include "CAoBufQueue.h"
#include "IAoplayerDev.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQueBuf;

// Plays pushed PCM through SDL's single legacy audio device. The host thread pushes into a
// pool of reusable buffers; SDL's audio thread drains them in order in fillCallback. When the
// host pushes faster than the device plays, the oldest queued block is given up; when slower,
// the callback plays silence.
class CAoDev final : public IAoplayerDev
{
public:
    static constexpr int kBufferBytes = 10240;

    CAoDev();
    ~CAoDev() override;
    CAoDev(const CAoDev &) = delete;
    CAoDev &operator=(const CAoDev &) = delete;

    int init() override;
    int start(int channels, int frequency, int samples) override;
    int pause() override;
    int stop() override;
    int playAudioData(const void *data, int bytes) override;
    int uninit() override;

    // SDL's fill callback; userdata is the device. Writes exactly len bytes.
    static void fillCallback(void *userdata, uint8_t *stream, int len);

private:
    static bool validParameters(int channels, int frequency, int samples);
    void fill(uint8_t *out, int len);
    int drainCurrent(uint8_t *out, int len);
    void releaseCurrent();

    bool m_initialised = false;
    bool m_open = false;
    int m_channels = 0;
    int m_frequency = 0;
    int m_samples = 0;

    CAoBufQueue m_queue;
    // Every pooled buffer; the queue and m_current only point into it.
    std::vector<std::unique_ptr<CQueBuf>> m_pool;
    // The pooled buffer the callback is part way through (readOffset marks what was played).
    // Keeping it, rather than copying its tail aside, means a large push is never cut short.
    // Only the callback touches it while the device is open.
    CQueBuf *m_current = nullptr;
};
