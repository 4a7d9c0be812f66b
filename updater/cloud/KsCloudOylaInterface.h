#pragma once

#include "KsUpdaterRestClient.h"

// The sister-brand client: "cloudHost", the authcode signature.
class KsCloudOylaInterface : public KsUpdaterRestClient
{
    Q_OBJECT
public:
    explicit KsCloudOylaInterface(QObject *parent = nullptr);
};
