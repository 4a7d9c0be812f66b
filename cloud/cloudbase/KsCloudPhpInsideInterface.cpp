/*
 * Builds the client of the PHP service on the "cloudHost" host; its parameters are signed with the
 * "phpclient" id and the PHP client key.
 */
#include "KsCloudPhpInsideInterface.h"

#include "KsCloudKeys.h"
#include "KsVersionIni.h"

namespace {

// Default options with resetBeforeDelete set.
KsCloudRestClient::Options phpOptions()
{
    KsCloudRestClient::Options options;
    options.resetBeforeDelete = true;
    return options;
}

} // namespace

KsCloudPhpInsideInterface::KsCloudPhpInsideInterface(QObject *parent)
    : KsCloudRestClient(getHostFromVersionIni(QStringLiteral("cloudHost")), phpOptions(), nullptr, parent)
    , m_clientId(QStringLiteral("phpclient"))
    , m_clientKey(KsCloudKeys::phpClientKey())
{ }

QStringMap KsCloudPhpInsideInterface::getSignParams(const QStringMap &params) const
{
    return signWithSessionKey(params, m_clientId, m_clientKey);
}
