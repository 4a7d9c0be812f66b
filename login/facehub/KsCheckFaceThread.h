#pragma once

#include <QImage>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

// One face detection per run: the frame as a PNG data URI to the face service, the answer back
// as a queued signal.
class KsCheckFaceThread : public QThread
{
    Q_OBJECT

public:
    using DetectCall = std::function<int(const std::string &, std::string *)>;
    explicit KsCheckFaceThread(DetectCall detect);

    // Only between runs (the page waits for a running one first).
    void setImage(const QImage &image);
    // The data URI the last run sent; valid once its answer has arrived.
    QString imageData() const;

    static QString toDataUri(const QImage &image);
    // Whether the last run has returned (true before the first): read before freeing the thread.
    bool runReturned() const { return m_runReturned.load(std::memory_order_acquire); }

signals:
    void sigCheckFaceReady(int, QString);

protected:
    void run() override;

private:
    DetectCall m_detect;
    // Our own lock rather than relying on the queued signal's ordering alone: it keeps the
    // hand-over explicit (and visible to the thread sanitizer, which cannot see Qt's).
    mutable std::mutex m_mutex;
    QImage m_image;
    QString m_imageData;
    std::atomic<bool> m_runReturned { true };
};
