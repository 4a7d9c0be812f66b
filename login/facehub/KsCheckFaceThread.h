#pragma once

#include <QImage>
#include <QThread>

#include <functional>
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

signals:
    void sigCheckFaceReady(int, QString);

protected:
    void run() override;

private:
    DetectCall m_detect;
    QImage m_image;
    QString m_imageData;
};
