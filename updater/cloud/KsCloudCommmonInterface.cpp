/*
 * Configures the common client with a fixed client id and the common key on cloudHost; successful
 * answers log only their keys.
 */
#include "KsCloudCommmonInterface.h"

#include "KsCloudKeys.h"

KsCloudCommmonInterface::KsCloudCommmonInterface(QObject *parent)
    : KsUpdaterRestClient("KsCloudCommmonInterface", Signing::Session, parent)
{
    setIdentity("pcclient", KsCloudKeys::commonKey());
    setHostFromVersionIni("cloudHost");
    setFinishLog(FinishLog::ObjectKeys);
}
