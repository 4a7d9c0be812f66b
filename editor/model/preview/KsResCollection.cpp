/*
 * Requests run one at a time on a one-worker queue. imageFor makes each picture: it tries the
 * cache, then reuses or opens a media source for the clip's file, and falls back to the clip. One
 * imageCreated signal carries all pictures of a request.
 */
#include "KsResCollection.h"

#include "IKsCompClip.h"
#include "KsAVFrameProvider.h"
#include "SerialQueue.h"
#include "SourceOpenWaiter.h"

#include <QDebug>
#include <QFile>

#include <chrono>

KsResCollection::KsResCollection(QObject *parent)
    : QObject(parent)
    , m_queue(KsDispatch::createSerialQueue(1))
{ }

KsResCollection::~KsResCollection()
{
    // A task that does nothing: it runs once the request in progress is done, and an empty
    // one would be rethrown here, out of a destructor.
    m_queue->sync([] {});
    // Destroying the queue joins its worker, so no request runs on this object afterwards.
    m_queue.reset();
}

void KsResCollection::onImgCreated() { }

void KsResCollection::requestImages(std::shared_ptr<IKsCompClip> clip, const QVector<int64_t> &times, const QSize &size)
{
    if (!clip || times.isEmpty())
        return;
    m_queue->async([this, clip = std::move(clip), times, size] { runRequest(clip, times, size); });
}

// Replacing the queue and destroying the old one drops unstarted requests and waits for the
// running one before the cache is emptied. The registry lock is taken inside the cache lock.
void KsResCollection::clear()
{
    std::unique_ptr<KsDispatch::QueuePool> old = KsDispatch::createSerialQueue(1);
    old.swap(m_queue);
    old.reset();
    std::lock_guard<std::mutex> cacheLock(m_cacheMutex);
    {
        std::lock_guard<std::mutex> registryLock(m_registryMutex);
        m_registry.clear();
    }
    m_entries.clear();
}

void KsResCollection::runRequest(
    const std::shared_ptr<IKsCompClip> &clip, const QVector<int64_t> &times, const QSize &size)
{
    using namespace std::chrono;
    // Timed in nanoseconds and logged in whole milliseconds.
    const int64_t start = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    QMap<int64_t, QImage> images;
    for (int64_t t : times) {
        QImage image;
        imageFor(clip.get(), t, size, &image);
        // A failed picture is inserted as a null image, so every requested time appears in the
        // map.
        images.insert(t, image);
    }
    const int64_t now = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    qDebug().nospace() << "dProcessDelta ( " << static_cast<void *>(clip.get()) << "," << times.size()
                       << " ): " << (now - start) / 1000000 << " " << times;
    emit imageCreated(clip, images);
}

bool KsResCollection::imageFor(IKsCompClip *clip, int64_t time, const QSize &size, QImage *out)
{
    ClipTimes times;
    clip->getTimes(&times);
    // Clip time becomes file time: 2,000,000 µs into a clip starting 5,000,000 µs into its file
    // gives 7,000,000.
    const int64_t fileTime = time + times.file_start;
    const QString path = clip->getFileUrl();
    const std::string path8 = QFile::encodeName(path).toStdString();
    if (lookUp(path, fileTime, size, out))
        return true;

    std::shared_ptr<KsAVFrameProvider> source = sourceOf(path);
    if (!source)
        source = openSource(path8, size);
    QImage image;
    // Without a source the clip makes the picture from clip time rather than file time.
    const int result = source ? source->getThumbnail(fileTime, size, &image) : clip->getThumbnail(time, size, &image);
    bool done = false;
    if (result == 0) {
        store(source, path, fileTime, size, image);
        *out = image;
        done = true;
    }
    // The registry only holds a source while its picture is made. After that, only cache entries
    // keep it open.
    std::lock_guard<std::mutex> lock(m_registryMutex);
    m_registry.erase(path8);
    return done;
}

// Scans the whole list. A hit moves to the front as most recently used. The window is strict:
// 1,000,000 and 1,039,999 share a picture, 1,040,000 does not.
bool KsResCollection::lookUp(const QString &path, int64_t fileTime, const QSize &size, QImage *out)
{
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        const int64_t distance = it->fileTime > fileTime ? it->fileTime - fileTime : fileTime - it->fileTime;
        if (it->path == path && it->size == size && distance < kShareWindowUs) {
            *out = it->image;
            m_entries.splice(m_entries.begin(), m_entries, it);
            return true;
        }
    }
    return false;
}

std::shared_ptr<KsAVFrameProvider> KsResCollection::sourceOf(const QString &path)
{
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    for (const Entry &entry : m_entries) {
        if (entry.path == path)
            return entry.source;
    }
    return nullptr;
}

// Holds the registry lock through the whole open and waits on the waiter for the source's own
// thread to report. Returns null if open fails at once or reports failure. The provider is set to
// I420 at the requested size.
std::shared_ptr<KsAVFrameProvider> KsResCollection::openSource(const std::string &path, const QSize &size)
{
    // Linux names are case-sensitive: the path as it is keys the registry.
    std::lock_guard<std::mutex> lock(m_registryMutex);
    auto found = m_registry.find(path);
    if (found != m_registry.end())
        return found->second;
    auto provider = std::make_shared<KsAVFrameProvider>();
    const VideoFormat format { KsChromaI420, size.width(), size.height(), 0, 1 };
    provider->setVideoFormat(&format, false);
    SourceOpenWaiter waiter;
    if (provider->open(path.c_str(), &waiter) < 0)
        return nullptr;
    const bool ok = waiter.wait();
    provider->stop(); // the open thread is joined before the waiter goes
    if (!ok)
        return nullptr;
    m_registry.emplace(path, provider);
    return provider;
}

// At capacity, the least recently used node moves to the front and is overwritten, dropping its
// source reference. The list therefore never exceeds kCapacity.
void KsResCollection::store(std::shared_ptr<KsAVFrameProvider> source, const QString &path, int64_t fileTime,
    const QSize &size, const QImage &image)
{
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    if (int(m_entries.size()) >= kCapacity)
        m_entries.splice(m_entries.begin(), m_entries, std::prev(m_entries.end()));
    else
        m_entries.emplace_front();
    Entry &entry = m_entries.front();
    entry.source = std::move(source);
    entry.path = path;
    entry.fileTime = fileTime;
    entry.size = size;
    entry.image = image;
}
