/*
 * Configures the PHP-inside client with its own client id and key on cloudHost; successful answers
 * log only an emit line.
 */
#include "KsCloudPhpInsideInterface.h"

#include "KsCloudKeys.h"

KsCloudPhpInsideInterface::KsCloudPhpInsideInterface(QObject *parent)
    : KsUpdaterRestClient("KsCloudPhpInsideInterface", Signing::Session, parent)
{
    setIdentity("phpclient", KsCloudKeys::phpClientKey());
    setHostFromVersionIni("cloudHost");
    setFinishLog(FinishLog::EmitLine);
}
