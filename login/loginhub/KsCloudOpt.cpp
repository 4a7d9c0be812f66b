/*
 * Configures KsSignedTransport for the account host with a fixed identity and the common key, and
 * forwards each request's reply time-out as sglhttptimeout.
 */
#include "KsCloudOpt.h"

#include "KsCloudKeys.h"
#include "KsVersionIni.h"
#include "QReplyTimeout.h"

KsCloudOpt::KsCloudOpt(QObject *parent)
    : KsSignedTransport(getHostFromVersionIni(QStringLiteral("cloudHost")), parent)
{ }

QString KsCloudOpt::identity() const
{
    return QStringLiteral("pcclient");
}

QString KsCloudOpt::signingKey() const
{
    return KsCloudKeys::commonKey();
}

void KsCloudOpt::requestStarted(QReplyTimeout *timeout)
{
    connect(timeout, &QReplyTimeout::timeout, this, &KsCloudOpt::sglhttptimeout);
}
