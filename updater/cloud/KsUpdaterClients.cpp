/*
 * Defines the constructors of the four asynchronous clients. Each one names its class for the log
 * and sets its signing form, its identity, and its host key from version.ini in the program
 * folder. None of these constructors sets a finish log, so successful answers log only the status
 * line.
 */
#include "KsUpdaterClients.h"

#include "KsCloudKeys.h"
#include "KsVersionIni.h"

KsCloudCommmonInterface::KsCloudCommmonInterface(QObject *parent)
    : KsUpdaterRestClient("KsCloudCommmonInterface", Signing::Session, parent)
{
    setIdentity("pcclient", KsCloudKeys::commonKey());
    setHostFromVersionIni("cloudHost");
}

KsCloudActionStatistic::KsCloudActionStatistic(QObject *parent)
    : KsUpdaterRestClient("KsCloudActionStatistic", Signing::AppName, parent)
{
    setHostFromVersionIni("cloudRest");
    QString appName = readVersionIniValue("appName", VersionIniLookup::ProgramFolderExact);
    // An empty appName falls back to projectName; if both are empty, the client id is empty.
    if (appName.isEmpty())
        appName = readVersionIniValue("projectName", VersionIniLookup::ProgramFolderExact);
    setIdentity(appName, readVersionIniValue("appKey", VersionIniLookup::ProgramFolderExact));
}

KsCloudOylaInterface::KsCloudOylaInterface(QObject *parent)
    : KsUpdaterRestClient("KsCloudOylaInterface", Signing::Oyla, parent)
{
    setIdentity(QString(), KsCloudKeys::oylaKey());
    setHostFromVersionIni("cloudHost");
}

KsCloudPhpInsideInterface::KsCloudPhpInsideInterface(QObject *parent)
    : KsUpdaterRestClient("KsCloudPhpInsideInterface", Signing::Session, parent)
{
    setIdentity("phpclient", KsCloudKeys::phpClientKey());
    setHostFromVersionIni("cloudHost");
}
