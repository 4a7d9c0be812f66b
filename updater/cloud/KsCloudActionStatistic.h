#pragma once

#include "KsUpdaterRestClient.h"

// The action-statistic client: "cloudRest", signed with the application name and key of version.ini.
class KsCloudActionStatistic : public KsUpdaterRestClient
{
    Q_OBJECT
public:
    explicit KsCloudActionStatistic(QObject *parent = nullptr);
};
