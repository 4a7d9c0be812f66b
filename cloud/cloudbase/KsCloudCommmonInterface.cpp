/*
 * Builds the common REST client on the host that getHostFromVersionIni gives for "cloudHost", and
 * signs each request's parameters with the "pcclient" id and the common key.
 */
#include "KsCloudCommmonInterface.h"

#include "KsCloudKeys.h"
#include "KsVersionIni.h"

namespace {

// Default options except the log name.
KsCloudRestClient::Options commonOptions()
{
    KsCloudRestClient::Options options;
    options.logName = QStringLiteral("KsCloudCommmonInterface");
    return options;
}

} // namespace

KsCloudCommmonInterface::KsCloudCommmonInterface(QObject *parent)
    : KsCloudRestClient(getHostFromVersionIni(QStringLiteral("cloudHost")), commonOptions(), nullptr, parent)
    , m_clientId(QStringLiteral("pcclient"))
    , m_clientKey(KsCloudKeys::commonKey())
{ }

QStringMap KsCloudCommmonInterface::getSignParams(const QStringMap &params) const
{
    return signWithSessionKey(params, m_clientId, m_clientKey);
}
