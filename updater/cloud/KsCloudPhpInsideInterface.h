#pragma once

#include "KsUpdaterRestClient.h"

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
