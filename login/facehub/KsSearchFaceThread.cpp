/*
 * Runs one face search per start on its own thread, using the image set beforehand, and reports
 * the code and answer through a signal.
 */
#include "KsSearchFaceThread.h"

KsSearchFaceThread::KsSearchFaceThread(SearchCall search)
    : m_search(std::move(search))
{
    setObjectName(QStringLiteral("faceSearch"));
}

void KsSearchFaceThread::setImageData(const QString &imageData)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_imageData = imageData;
}

void KsSearchFaceThread::run()
{
    m_runReturned.store(false, std::memory_order_relaxed);
    QString data;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        data = m_imageData;
    }
    std::string answer;
    // Without a search call the run reports code 1 and an empty answer.
    const int code = m_search ? m_search(data.toStdString(), &answer) : 1;
    emit sigSearchFaceReady(code, QString::fromStdString(answer));
    m_runReturned.store(true, std::memory_order_release);
}
