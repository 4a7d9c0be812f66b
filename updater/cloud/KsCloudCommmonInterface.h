#pragma once

#include "KsUpdaterRestClient.h"

// The common client: "cloudHost", session-signed as "pcclient".
class KsCloudCommmonInterface : public KsUpdaterRestClient
{
    Q_OBJECT
public:
    explicit KsCloudCommmonInterface(QObject *parent = nullptr);
};
