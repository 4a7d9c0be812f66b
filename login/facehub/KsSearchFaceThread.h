#pragma once

#include <QThread>

#include <functional>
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

signals:
    void sigSearchFaceReady(int, QString);

protected:
    void run() override;

private:
    SearchCall m_search;
    QString m_imageData;
};
