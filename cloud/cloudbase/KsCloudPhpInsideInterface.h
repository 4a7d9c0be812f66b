#pragma once

#include "KsCloudRestClient.h"

// Client of the cloud's PHP service: "sessionkey" = "phpclient" signatures with the PHP key.
class KsCloudPhpInsideInterface : public KsCloudRestClient
{
    Q_OBJECT
public:
    explicit KsCloudPhpInsideInterface(QObject *parent = nullptr);

    QStringMap getSignParams(const QStringMap &params) const override;

private:
    const QString m_clientId;
    const QString m_clientKey;
};
