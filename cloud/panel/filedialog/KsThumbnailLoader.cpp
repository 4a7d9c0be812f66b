/*
 * Runs one worker thread that takes jobs from a queue shared with the caller under m_mutex.
 * request adds a job with a fresh ticket and wakes the worker; cancelAll empties the queue; the
 * destructor stops and joins the worker. Each job is decoded at its reduced size and answered by
 * sigLoaded from the worker thread.
 */
#include "KsThumbnailLoader.h"

#include <QImageReader>

#include <pthread.h>

KsThumbnailLoader::KsThumbnailLoader(QObject *parent)
    : QObject(parent)
{
    // Started last in the constructor, after the mutex, queue and flags are built, since run uses
    // them at once.
    m_thread = std::thread([this] { run(); });
}

KsThumbnailLoader::~KsThumbnailLoader()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stop and an empty queue are set together under the lock so the worker cannot pick a new
        // job in between.
        m_stop = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    // Waits for a decode in progress to finish, so its sigLoaded may still be emitted during
    // destruction.
    m_thread.join();
}

quint64 KsThumbnailLoader::request(const QString &path, double maxEdge)
{
    quint64 ticket = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Tickets start at 1 and only grow, so 0 is never a valid ticket.
        ticket = m_nextTicket++;
        m_jobs.push_back(Job{ticket, path, maxEdge});
    }
    m_wake.notify_one();
    return ticket;
}

void KsThumbnailLoader::cancelAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.clear();
}

QSize KsThumbnailLoader::readSize(const QSize &original, double maxEdge)
{
    const int w = original.width();
    const int h = original.height();
    // Unknown or non-positive sizes and pictures already within maxEdge are read as they are.
    if (w <= 0 || h <= 0 || (w <= maxEdge && h <= maxEdge))
        return original;
    // The longer side becomes maxEdge and the other keeps the ratio: 4000 by 3000 at 256 gives 256
    // by 192, 3000 by 4000 gives 192 by 256.
    if (w < h)
        return QSize(static_cast<int>(maxEdge * w / h), static_cast<int>(maxEdge));
    return QSize(static_cast<int>(maxEdge), static_cast<int>(maxEdge * h / w));
}

QImage KsThumbnailLoader::readScaled(const QString &path, double maxEdge)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize original = reader.size();
    if (!original.isValid())
        return QImage();
    const QSize target = readSize(original, maxEdge);
    // A scaled size lets the reader decode straight to the smaller picture.
    if (target != original)
        reader.setScaledSize(target);
    return reader.read();
}

void KsThumbnailLoader::run()
{
    pthread_setname_np(pthread_self(), "FdThumbLoader");
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Sleeps until a job arrives or stop is set; stop wins, so jobs still queued are
            // dropped.
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop)
                return;
            job = m_jobs.front();
            m_jobs.pop_front();
        }
        // The decode runs outside the lock so request and cancelAll do not wait on it.
        const QImage image = readScaled(job.path, job.maxEdge);
        // Emitted from the worker thread, so receivers living in other threads get it queued; a
        // failed read sends a null image.
        emit sigLoaded(job.ticket, image);
    }
}
