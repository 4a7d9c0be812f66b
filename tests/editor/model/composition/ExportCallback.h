/*
 * Turns each encoder callback into a text event or a progress value, all under one mutex:
 * callbacks arrive on the encoder thread while the test thread reads through the copy methods,
 * which return snapshots. stopped is atomic so a wait loop can poll it without the lock.
 */
#pragma once

#include "IKsFsEncoder.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

// Records what an export reports, from the encoder thread.
class ExportCallback : public IKsFsEncoder::ICallBack
{
public:
    void error(int code, const char *text) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        events.push_back(QStringLiteral("error %1").arg(code));
        // Only the latest error text is kept, while each error still adds its own event.
        errorText = QString::fromUtf8(text);
    }
    void onStoped() override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        events.push_back(QStringLiteral("stopped"));
        stopped = true;
    }
    void onFileFailed(int errnum) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        events.push_back(QStringLiteral("file errno %1").arg(errnum));
    }
    void onSourceFailed(int64_t timeUs) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        events.push_back(QStringLiteral("source at %1").arg(timeUs));
    }
    void onProgress(int permille) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        progress.push_back(permille);
    }

    std::vector<QString> eventsCopy()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return events;
    }
    std::vector<int> progressCopy()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return progress;
    }

    std::atomic<bool> stopped { false };
    QString errorText;

private:
    std::mutex m_mutex;
    std::vector<QString> events;
    std::vector<int> progress;
};
