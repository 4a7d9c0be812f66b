#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class KsVideoPipe;
class QImage;

// Pending snapshot requests and their photo packets: each frame of the snapshot source that
// arrives while a request is pending serves one request with a JPEG picture. A picture is
// saved as JPEG on the snapshot's own thread ("KsSnapshotJpeg"): the frame's thread, the
// screen capture's or the camera's, goes on at once, where the saving (tens of milliseconds
// for a full-screen picture, up to a second on a busy machine) froze the recording's picture.
class KsSnapshot
{
public:
    explicit KsSnapshot(KsVideoPipe &pipe);
    ~KsSnapshot();
    KsSnapshot(const KsSnapshot &) = delete;
    KsSnapshot &operator=(const KsSnapshot &) = delete;

    void request() { ++m_pending; }
    void clear() { m_pending = 0; }
    int pending() const { return m_pending; }
    // Takes one request when one is pending.
    bool take();

    // Pushes a photo packet with the JPEG bytes; false (logged with noFrameText) when the pool
    // has no free photo packet.
    bool push(const uint8_t *jpeg, int size, int width, int height, int64_t dts, int64_t pts, const char *noFrameText);
    // Saves the picture as JPEG and pushes it as push does, on the snapshot thread.
    void pushPicture(const QImage &picture, int64_t dts, int64_t pts, const char *noFrameText);
    // Returns once every picture handed over has been pushed.
    void flush();

private:
    void saveLoop();

    KsVideoPipe &m_pipe;
    std::atomic<int> m_pending { 0 };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_jobs;
    bool m_saving = false;
    bool m_stop = false;
    // Last: started once everything it reads exists.
    std::thread m_thread;
};
