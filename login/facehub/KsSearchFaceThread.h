#pragma once

#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

// One face search per run with the picture that passed the check; the answer back as a queued
// signal.
class KsSearchFaceThread : public QThread
{
    Q_OBJECT

public:
    using SearchCall = std::function<int(const std::string &, std::string *)>;
    explicit KsSearchFaceThread(SearchCall search);

    // Only between runs.
    void setImageData(const QString &imageData);
    // Whether the last run has returned (true before the first): read before freeing the thread.
    bool runReturned() const { return m_runReturned.load(std::memory_order_acquire); }

signals:
    void sigSearchFaceReady(int, QString);

protected:
    void run() override;

private:
    SearchCall m_search;
    mutable std::mutex m_mutex;
    QString m_imageData;
    std::atomic<bool> m_runReturned { true };
};
