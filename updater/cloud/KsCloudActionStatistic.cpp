/*
 * Builds the action-statistic client. Its host comes from cloudRest, and its identity is appName
 * (or projectName when appName is empty) with appKey, all read from the program folder's
 * version.ini.
 */
#include "KsCloudActionStatistic.h"

#include "KsVersionIni.h"

KsCloudActionStatistic::KsCloudActionStatistic(QObject *parent)
    : KsUpdaterRestClient("KsCloudActionStatistic", Signing::AppName, parent)
{
    setHostFromVersionIni("cloudRest");
    QString appName = readVersionIniValue("appName", VersionIniLookup::ProgramFolderExact);
    if (appName.isEmpty())
        appName = readVersionIniValue("projectName", VersionIniLookup::ProgramFolderExact);
    setIdentity(appName, readVersionIniValue("appKey", VersionIniLookup::ProgramFolderExact));
}
