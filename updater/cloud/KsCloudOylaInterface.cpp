/*
 * Configures the Oyla-signed client with no client id, the Oyla key as its secret, and the
 * cloudHost host.
 */
#include "KsCloudOylaInterface.h"

#include "KsCloudKeys.h"

KsCloudOylaInterface::KsCloudOylaInterface(QObject *parent)
    : KsUpdaterRestClient("KsCloudOylaInterface", Signing::Oyla, parent)
{
    setIdentity(QString(), KsCloudKeys::oylaKey());
    setHostFromVersionIni("cloudHost");
}
