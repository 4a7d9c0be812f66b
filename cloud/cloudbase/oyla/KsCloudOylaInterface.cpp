/*
 * Sets up the shared REST client for this service. The host, key and secret are read once at
 * construction. The three overrides send signing through signOyla and joining through the
 * percent-encoding builders.
 */
#include "KsCloudOylaInterface.h"

#include "KsCloudKeys.h"
#include "KsVersionIni.h"

KsCloudOylaInterface::KsCloudOylaInterface(QObject *parent)
    : KsCloudRestClient(readHost(), options(), nullptr, parent)
    , m_key(KsCloudKeys::oylaKey())
    , m_secret(KsCloudKeys::oylaSecret())
{ }

QString KsCloudOylaInterface::readHost()
{
    const QString host = getHostFromVersionIni(QStringLiteral("cloudoylahost"));
    // An empty cloudoylahost falls back to the general cloudhost.
    return host.isEmpty() ? getHostFromVersionIni(QStringLiteral("cloudhost")) : host;
}

KsCloudRestClient::Options KsCloudOylaInterface::options()
{
    Options options;
    options.logName = QStringLiteral("KsCloudOylaInterface");
    // Requests are not logged; each reply is logged together with its body size.
    options.logRequests = false;
    options.logReplyBody = true;
    options.resetBeforeDelete = true;
    return options;
}

QStringMap KsCloudOylaInterface::getSignParams(const QStringMap &params) const
{
    return signOyla(params, m_key, m_secret);
}

QString KsCloudOylaInterface::getUrlParams(const QStringMap &params) const
{
    return buildEncodedQuery(getSignParams(params));
}

QByteArray KsCloudOylaInterface::getPostData(const QStringMap &params) const
{
    return buildEncodedBody(getSignParams(params));
}
