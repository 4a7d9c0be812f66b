#pragma once

#include "KsSignedTransport.h"

class QTimer;

// Signed transport to the organisation-login host ("orgLoginHost"): "sessionkey" is the
// application id of the host's environment (".cn" hosts have their own pair). One request timer
// is shared by all requests; an unanswered request ends through its own time-out as error 5.
class KsCloudOrgOpt : public KsSignedTransport
{
    Q_OBJECT
public:
    explicit KsCloudOrgOpt(QObject *parent);

    // True when the host text selects the ".cn" pair.
    static bool isCnHost(const QString &host);

public slots:
    void handlehttptimeOut();

protected:
    QString identity() const override;
    QString signingKey() const override;
    void beforeInaccessibleReset() override;
    void requestStarted(QReplyTimeout *timeout) override;
    void replyFinishing() override;

private:
    const bool m_cn;
    QTimer *m_requestTimer;
};
