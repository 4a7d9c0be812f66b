/*
 * Serves picture requests on one worker thread started by the constructor. extract() packs the
 * current settings into a numbered Request under m_mutex and wakes run(), which decodes outside
 * the lock. If a newer request arrived during decoding, run drops the result; otherwise finish
 * queues a call onto the object's thread, and only the newest id gets a signal there. The
 * destructor sets m_stopRequested and joins the worker, so each started extraction finishes before
 * the object goes.
 */
#include "FrameExtractor.h"

#include "MediaDecoder.h"

#include <QDebug>

#include <pthread.h>

FrameExtractor::FrameExtractor(QObject *parent)
    : QObject(parent)
{
    // The worker runs from construction to destruction, waiting on m_wake between requests.
    m_thread = std::thread(&FrameExtractor::run, this);
}

FrameExtractor::~FrameExtractor()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested = true;
    }
    m_wake.notify_all();
    // join blocks until any extraction in progress returns.
    m_thread.join();
}

void FrameExtractor::setSource(const QString &path)
{
    m_source = path;
}

void FrameExtractor::setPosition(qint64 ms)
{
    m_positionMs = ms;
}

void FrameExtractor::extract()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Each call takes a new id, so m_lastId always names the newest request, and an unread
        // request is simply overwritten.
        m_request = Request { m_source, m_positionMs, m_maxSize, ++m_lastId };
        m_hasRequest = true;
    }
    m_wake.notify_all();
}

QImage FrameExtractor::extractAt(const QString &path, qint64 ms, const QSize &maxSize, QString *errorText)
{
    auto fail = [&](const QString &text) {
        if (errorText)
            *errorText = text;
        return QImage();
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no source"));
    if (ms < 0)
        return fail(QStringLiteral("negative position"));
    MediaDecoder decoder;
    // The decoder opens only the video stream, so readFrame can return nothing but pictures.
    decoder.setMaxVideoSize(maxSize);
    if (decoder.open(path, MediaDecoder::VideoStream) != MediaDecoder::Ok)
        return fail(QStringLiteral("cannot open %1").arg(path));
    // seek drops frames that end at or before the target. At 25 fps with ms 1000, the frame at 960
    // ms ends at 1000 and is skipped; the frame at 1000 ms is the first returned.
    if (decoder.seek(ms * 1000) != MediaDecoder::Ok)
        return fail(QStringLiteral("cannot seek to %1 ms").arg(ms));
    DecodedFrame frame;
    const int ret = decoder.readFrame(frame);
    if (ret != MediaDecoder::Ok)
        return fail(QStringLiteral("no picture at %1 ms").arg(ms));
    return frame.image;
}

void FrameExtractor::run()
{
    pthread_setname_np(pthread_self(), "FrameExtract");
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopRequested || m_hasRequest; });
        if (m_stopRequested)
            return;
        // Copying the request and clearing the flag before unlocking lets extract() queue a newer
        // one while this one decodes.
        const Request request = m_request;
        m_hasRequest = false;
        lock.unlock();
        QString errorText;
        const QImage frame = extractAt(request.path, request.positionMs, request.maxSize, &errorText);
        lock.lock();
        if (m_stopRequested)
            return;
        // A newer request makes this result stale.
        if (m_hasRequest)
            continue;
        // The lock is released before finish so that the caller's extract() is never blocked by
        // the queueing.
        lock.unlock();
        finish(request.id, frame, errorText);
        lock.lock();
    }
}

void FrameExtractor::finish(quint64 id, const QImage &frame, const QString &errorText)
{
    QMetaObject::invokeMethod(
        this,
        [this, id, frame, errorText] {
            // Only the newest request reports; the object still lives, so m_lastId is safe here.
            if (id != m_lastId)
                return;
            if (frame.isNull()) {
                qWarning() << "FrameExtractor::extract" << errorText;
                emit error(errorText);
            } else {
                emit frameExtracted(frame);
            }
        },
        Qt::QueuedConnection);
}
