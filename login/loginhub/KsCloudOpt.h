#pragma once

#include "KsSignedTransport.h"

// Signed transport to the account host ("cloudHost" of "version.ini"): "sessionkey" "pcclient"
// with the common signing key. A request that runs into its time-out reports error 5, then
// sglhttptimeout().
class KsCloudOpt : public KsSignedTransport
{
    Q_OBJECT
public:
    explicit KsCloudOpt(QObject *parent);

protected:
    QString identity() const override;
    QString signingKey() const override;
    void requestStarted(QReplyTimeout *timeout) override;
};
