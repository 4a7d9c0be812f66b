#pragma once

#include "KsCloudRestClient.h"

// Client of the sister brand's cloud: signs with "time" and "authcode" (or "auth" for a login
// code) and sends every value percent-encoded, the digest staying over the raw values.
class KsCloudOylaInterface : public KsCloudRestClient
{
    Q_OBJECT
public:
    explicit KsCloudOylaInterface(QObject *parent = nullptr);

    QStringMap getSignParams(const QStringMap &params) const override;
    QString getUrlParams(const QStringMap &params) const override;
    QByteArray getPostData(const QStringMap &params) const override;

private:
    static QString readHost();
    static Options options();

    const QString m_key;
    const QString m_secret;
};
