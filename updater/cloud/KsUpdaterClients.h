#pragma once

#include "KsUpdaterRestClient.h"

// The common client: "cloudHost", session-signed as "pcclient".
class KsCloudCommmonInterface : public KsUpdaterRestClient
{
    Q_OBJECT
public:
    explicit KsCloudCommmonInterface(QObject *parent = nullptr);
};

// The action-statistic client: "cloudRest", signed with the application name and key of version.ini.
class KsCloudActionStatistic : public KsUpdaterRestClient
{
    Q_OBJECT
public:
    explicit KsCloudActionStatistic(QObject *parent = nullptr);
};

// The sister-brand client: "cloudHost", the authcode signature.
class KsCloudOylaInterface : public KsUpdaterRestClient
{
    Q_OBJECT
public:
    explicit KsCloudOylaInterface(QObject *parent = nullptr);
};

// The PHP-inside client: "cloudHost", session-signed as "phpclient"; its GET with a host is
// checked and timed too (the firmware query uses it).
class KsCloudPhpInsideInterface : public KsUpdaterRestClient
{
    Q_OBJECT
public:
    explicit KsCloudPhpInsideInterface(QObject *parent = nullptr);

protected:
    bool checksExplicitGet() const override { return true; }
};
