/*
 * Runs one face detection per start. It takes the frame under the lock, encodes it as a PNG data
 * URI and keeps that URI for the later search. It then calls the detect function off the GUI
 * thread and emits its code and answer.
 */
#include "KsCheckFaceThread.h"

#include <QBuffer>

KsCheckFaceThread::KsCheckFaceThread(DetectCall detect)
    : m_detect(std::move(detect))
{
    setObjectName(QStringLiteral("faceCheck"));
}

void KsCheckFaceThread::setImage(const QImage &image)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_image = image;
}

QString KsCheckFaceThread::imageData() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_imageData;
}

QString KsCheckFaceThread::toDataUri(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The face service takes the prefix as it is; the bytes are PNG all the same.
    return QStringLiteral("data:image/JPEG;base64,") + QString::fromLatin1(png.toBase64());
}

void KsCheckFaceThread::run()
{
    m_runReturned.store(false, std::memory_order_relaxed);
    QImage image;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        image = m_image;
    }
    // Encoded outside the lock, so setImage and imageData never wait on the PNG encoding.
    const QString data = toDataUri(image);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_imageData = data;
    }
    std::string answer;
    // With no detect function the run reports code 1, which the page counts as a failed check.
    const int code = m_detect ? m_detect(data.toStdString(), &answer) : 1;
    emit sigCheckFaceReady(code, QString::fromStdString(answer));
    // Set only after the emission, so a caller that reads true knows run touches nothing more.
    m_runReturned.store(true, std::memory_order_release);
}
