#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// Extracts the picture a file shows at a given time, on a thread of its own
// ("FrameExtract"). The file is opened for one extraction and closed right after it, so
// nothing is held open between requests. A newer extract() replaces a request that has not
// finished; only the newest one reports.
class FrameExtractor : public QObject
{
    Q_OBJECT
public:
    explicit FrameExtractor(QObject *parent = nullptr);
    ~FrameExtractor() override;

    void setSource(const QString &path);
    QString source() const { return m_source; }
    void setPosition(qint64 ms);
    qint64 position() const { return m_positionMs; }
    // Pictures larger than this are scaled down (empty: the source size).
    void setMaxSize(const QSize &size) { m_maxSize = size; }

    // Emits frameExtracted or error later, on this object's thread.
    void extract();

    // The extraction itself, usable on any thread: a null image when there is no picture.
    static QImage extractAt(const QString &path, qint64 ms, const QSize &maxSize, QString *errorText = nullptr);

signals:
    void frameExtracted(const QImage &frame);
    void error(const QString &message);

private:
    struct Request
    {
        QString path;
        qint64 positionMs = 0;
        QSize maxSize;
        quint64 id = 0;
    };
    void run();
    void finish(quint64 id, const QImage &frame, const QString &errorText);

    QString m_source;
    qint64 m_positionMs = 0;
    QSize m_maxSize;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopRequested = false;
    bool m_hasRequest = false;
    Request m_request;
    quint64 m_lastId = 0;
    std::thread m_thread;
};
