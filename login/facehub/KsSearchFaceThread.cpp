#include "KsSearchFaceThread.h"

KsSearchFaceThread::KsSearchFaceThread(SearchCall search)
    : m_search(std::move(search))
{
    setObjectName(QStringLiteral("faceSearch"));
}

void KsSearchFaceThread::setImageData(const QString &imageData)
{
    m_imageData = imageData;
}

void KsSearchFaceThread::run()
{
    std::string answer;
    const int code = m_search ? m_search(m_imageData.toStdString(), &answer) : 1;
    emit sigSearchFaceReady(code, QString::fromStdString(answer));
}
