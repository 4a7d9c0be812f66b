#pragma once

#include <atomic>
#include <cstdint>

class KsVideoPipe;

// Pending snapshot requests and their photo packets: each frame of the snapshot source that
// arrives while a request is pending serves one request with a JPEG picture.
class KsSnapshot
{
public:
    explicit KsSnapshot(KsVideoPipe &pipe);

    void request() { ++m_pending; }
    void clear() { m_pending = 0; }
    int pending() const { return m_pending; }
    // Takes one request when one is pending.
    bool take();

    // Pushes a photo packet with the JPEG bytes; false (logged with noFrameText) when the pool
    // has no free photo packet.
    bool push(const uint8_t *jpeg, int size, int width, int height, int64_t dts, int64_t pts, const char *noFrameText);

private:
    KsVideoPipe &m_pipe;
    std::atomic<int> m_pending { 0 };
};
