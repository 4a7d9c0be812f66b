#pragma once

#include "KsCloudRestClient.h"

// The common REST client: "sessionkey" = "pcclient" signatures to the main cloud host.
class KsCloudCommmonInterface : public KsCloudRestClient
{
    Q_OBJECT
public:
    explicit KsCloudCommmonInterface(QObject *parent = nullptr);

    QStringMap getSignParams(const QStringMap &params) const override;

private:
    const QString m_clientId;
    const QString m_clientKey;
};
