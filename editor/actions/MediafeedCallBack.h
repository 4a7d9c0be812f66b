#pragma once

#include "IKsMediafeed.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// Turns a media source's reports, which come on its open thread, into signals keyed by the
// import identifier, for queued delivery on the GUI thread.
class MediafeedCallBack : public QObject, public IKsMediafeed::ICallBack
{
    Q_OBJECT
public:
    explicit MediafeedCallBack(const QString &index);
    ~MediafeedCallBack() override;

    // The message is copied: the source's text does not outlive the call.
    void error(int type, const char *message) override;
    void onStoped(bool ok) override;
    void onProgress(int progress, int max) override;

signals:
    void sgnlError(QString index, int iType, QByteArray msg);
    void sgnlStoped(QString index, bool bIsOk);
    void sgnlProgress(QString index, int iProgress, int iMax);

private:
    const QString m_index;
};
