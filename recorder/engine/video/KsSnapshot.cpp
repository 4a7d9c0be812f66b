/*
 * Counts snapshot requests without a lock and turns pictures into photo packets of the pipe's
 * pool. pushPicture queues a job under m_mutex. saveLoop runs the jobs one at a time on its own
 * thread with the lock released, and each job encodes a JPEG and calls push. flush and the
 * destructor wait on the same condition variable.
 */
#include "KsSnapshot.h"

#include "IKsMediaPacket.h"
#include "IKsModulePoolMgr.h"
#include "KsVideoPacketInfo.h"
#include "KsVideoPipe.h"

#include <QBuffer>
#include <QByteArray>
#include <QDebug>
#include <QImage>

#include <pthread.h>

KsSnapshot::KsSnapshot(KsVideoPipe &pipe)
    : m_pipe(pipe)
    , m_thread(&KsSnapshot::saveLoop, this)
{ }

KsSnapshot::~KsSnapshot()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool KsSnapshot::take()
{
    // compare_exchange_weak reloads n when it fails, so a request or clear from another thread is
    // seen; the loop ends once n reaches 0.
    int n = m_pending.load();
    while (n > 0) {
        if (m_pending.compare_exchange_weak(n, n - 1))
            return true;
    }
    return false;
}

bool KsSnapshot::push(
    const uint8_t *jpeg, int size, int width, int height, int64_t dts, int64_t pts, const char *noFrameText)
{
    IKsModulePoolMgr *pool = m_pipe.pool;
    IKsMediaPacket *packet = pool ? pool->getFreePhotoPacket(0) : nullptr;
    if (!packet) {
        qDebug() << noFrameText;
        return false;
    }
    KsVideoPacketInfo info;
    info.width = width;
    info.height = height;
    info.dts = dts;
    info.pts = pts;
    packet->setType(IKsMediaPacket::Photo);
    packet->setVideoInfo(info);
    packet->allocate(size);
    // A packet is pushed even without usable bytes, then with size 0.
    if (!jpeg || size <= 0 || packet->writeData(jpeg, size) < 0)
        packet->setSize(0);
    else
        packet->setSize(size);
    return pool->pushPhotoPacket(packet) == 0;
}

void KsSnapshot::pushPicture(const QImage &picture, int64_t dts, int64_t pts, const char *noFrameText)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The lambda holds its own QImage and keeps noFrameText only as a pointer, which must stay
        // valid until the job runs.
        m_jobs.push_back([this, picture, dts, pts, noFrameText] {
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "JPG");
            push(reinterpret_cast<const uint8_t *>(jpeg.constData()), jpeg.size(), picture.width(), picture.height(),
                dts, pts, noFrameText);
        });
    }
    m_changed.notify_all();
}

void KsSnapshot::flush()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // m_saving covers a job that is already off the queue but not yet pushed.
    m_changed.wait(lock, [this] { return m_jobs.empty() && !m_saving; });
}

void KsSnapshot::saveLoop()
{
    pthread_setname_np(pthread_self(), "KsSnapshotJpeg");
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        // Pictures still waiting at the end are dropped: the pool they were for may be gone.
        if (m_stop)
            return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_saving = true;
        // The lock is released while saving, so pushPicture and flush do not wait on the JPEG
        // encoding.
        lock.unlock();
        job();
        lock.lock();
        m_saving = false;
        m_changed.notify_all();
    }
}
