/*
 * A statistics client whose host is the cloudRest entry of version.ini and whose signatures use
 * that file's appName and appKey, read once at construction.
 */
#include "KsCloudActionStatistic.h"

#include "KsVersionIni.h"

KsCloudActionStatistic::KsCloudActionStatistic(QObject *parent)
    : KsCloudRestClient(getHostFromVersionIni(QStringLiteral("cloudRest")), Options(), nullptr, parent)
{
    initAppInfo();
}

void KsCloudActionStatistic::initAppInfo()
{
    m_appKey = readVersionIniValue(QStringLiteral("appKey"));
    m_appName = readVersionIniValue(QStringLiteral("appName"));
}

QStringMap KsCloudActionStatistic::getSignParams(const QStringMap &params) const
{
    return signWithAppName(params, m_appName, m_appKey);
}
