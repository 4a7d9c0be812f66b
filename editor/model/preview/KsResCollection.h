#pragma once

#include <QImage>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVector>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class IKsCompClip;
class KsAVFrameProvider;
namespace KsDispatch {
class QueuePool;
}

// The small pictures the timeline draws inside clips: made on one worker, newest request first,
// kept in a cache of the 1000 most recently used, with the media source of each file kept open
// inside the entries that use it.
class KsResCollection : public QObject
{
    Q_OBJECT
public:
    explicit KsResCollection(QObject *parent = nullptr);
    ~KsResCollection() override;

    // times: microseconds from the start of the clip's part of its file. Nothing happens
    // without a clip or times.
    void requestImages(std::shared_ptr<IKsCompClip> clip, const QVector<int64_t> &times, const QSize &size);
    // Drops the requests not yet started and empties the cache; waits for the one in progress.
    void clear();

    static constexpr int kCapacity = 1000;
    // File times closer than this share a picture.
    static constexpr int64_t kShareWindowUs = 40000;

signals:
    // Once per request, on the worker thread; a picture that could not be made is null.
    void imageCreated(std::shared_ptr<IKsCompClip> pSource, QMap<int64_t, QImage> images);
    void imageCreated(std::shared_ptr<IKsCompClip> pSource, int64_t time, QImage image);

public slots:
    void onImgCreated();

private:
    struct Entry
    {
        std::shared_ptr<KsAVFrameProvider> source; // empty when the clip made the picture
        QString path;
        int64_t fileTime = 0;
        QSize size;
        QImage image;
    };

    void runRequest(const std::shared_ptr<IKsCompClip> &clip, const QVector<int64_t> &times, const QSize &size);
    bool imageFor(IKsCompClip *clip, int64_t time, const QSize &size, QImage *out);
    bool lookUp(const QString &path, int64_t fileTime, const QSize &size, QImage *out);
    std::shared_ptr<KsAVFrameProvider> sourceOf(const QString &path);
    std::shared_ptr<KsAVFrameProvider> openSource(const std::string &path, const QSize &size);
    void store(std::shared_ptr<KsAVFrameProvider> source, const QString &path, int64_t fileTime, const QSize &size,
        const QImage &image);

    std::mutex m_cacheMutex;
    std::list<Entry> m_entries; // most recently used first
    std::mutex m_registryMutex;
    std::map<std::string, std::shared_ptr<KsAVFrameProvider>> m_registry;
    std::unique_ptr<KsDispatch::QueuePool> m_queue;
};

Q_DECLARE_METATYPE(std::shared_ptr<IKsCompClip>)
