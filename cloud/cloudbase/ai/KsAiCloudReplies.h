#pragma once

#include "KsCloudRestClient.h"

// The reply table, time-outs and outcome handling of the REST family, held by the AI client,
// which shows only the forms with information. It builds no requests of its own: the AI client's
// requests are sent on its network manager and handed to it.
class KsAiCloudReplies : public KsCloudRestClient
{
    Q_OBJECT
public:
    explicit KsAiCloudReplies(QObject *parent);

    // Never reached (nothing is sent from here); the parameters stay as the caller gave them.
    QStringMap getSignParams(const QStringMap &params) const override;

    using KsCloudRestClient::holder;
    using KsCloudRestClient::timeOut;
    using KsCloudRestClient::watch;
};
