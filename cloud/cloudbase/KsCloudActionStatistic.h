#pragma once

#include "KsCloudRestClient.h"

// The user-action statistics client: "appname" signatures keyed by the application key of
// "version.ini", sent to the statistics host.
class KsCloudActionStatistic : public KsCloudRestClient
{
    Q_OBJECT
public:
    explicit KsCloudActionStatistic(QObject *parent = nullptr);

    QStringMap getSignParams(const QStringMap &params) const override;

private:
    void initAppInfo();

    QString m_appKey;
    QString m_appName;
};
