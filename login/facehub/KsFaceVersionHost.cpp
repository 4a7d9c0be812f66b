/*
 * Forwards a host lookup by key to the shared "version.ini" reader.
 */
#include "KsFaceVersionHost.h"

#include "KsVersionIni.h"

QString getVersionHost(const QString &key)
{
    return getHostFromVersionIni(key);
}
