#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Decodes the pictures of the thumbnail tiles on its own thread ("FdThumbLoader"), each read at
// the size it is shown at, never at full size. Results come back as a queued signal with the
// ticket the request was given; cancelled tickets are never answered.
class KsThumbnailLoader : public QObject
{
    Q_OBJECT

public:
    explicit KsThumbnailLoader(QObject *parent = nullptr);
    ~KsThumbnailLoader() override;

    // Queues a picture whose longer side is limited to maxEdge pixels; returns its ticket.
    quint64 request(const QString &path, double maxEdge);
    // Drops every request not yet started; one being decoded is answered and ignored by ticket.
    void cancelAll();

    // The size a picture of the given size is read at so that its longer side is at most maxEdge.
    static QSize readSize(const QSize &original, double maxEdge);
    // Reads the picture at that size (a null image when it cannot be read).
    static QImage readScaled(const QString &path, double maxEdge);

signals:
    void sigLoaded(quint64 ticket, const QImage &image);

private:
    struct Job
    {
        quint64 ticket;
        QString path;
        double maxEdge;
    };
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stop = false;
    quint64 m_nextTicket = 1;
    std::thread m_thread;
};
