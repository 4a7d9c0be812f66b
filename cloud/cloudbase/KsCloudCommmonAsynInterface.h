#pragma once

#include "IKsCloudbase.h"
#include "KsCloudRestClient.h"

// The common client for one request on a worker thread: requests arrive through its slots
// (queued from the facade), it says "application/json" as content type, and it deletes itself
// once its request has had its outcome.
class KsCloudCommmonAsynInterface : public KsCloudRestClient
{
    Q_OBJECT
public:
    // holder: the network managers of the worker thread the client will be moved to.
    explicit KsCloudCommmonAsynInterface(KsNetworkManagerHolder *holder);

    QStringMap getSignParams(const QStringMap &params) const override;

public slots:
    void slotExecAnsyHttpGet(QStringMap params, QString api, QString host, InterfaceType type);
    void slotExecAnsyHttpPost(QStringMap params, QString api, QString host, InterfaceType type);
    void slotExecAnsyHttpPut(QStringMap params, QString api, QString key, QString host, InterfaceType type);
    void slotExecAnsyHttpDel(QStringMap params, QString api, QString host, InterfaceType type);

protected:
    void requestEnded() override;

private:
    const QString m_clientId;
    const QString m_clientKey;
};
