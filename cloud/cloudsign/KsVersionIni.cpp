/*
 * Finds and reads "version.ini", group "versionInformation", opening a fresh QSettings on every
 * call. Shared lookups locate the file through versionIniPath and read a key as given, then in
 * lower case. Host lookups first map the asked name onto the spelling listed in kHostKeys, and a
 * found value ends with "/". ProgramFolderExact lookups read only the program folder's file, with
 * the key exactly as given.
 */
#include "KsVersionIni.h"

#include "TavoPaths.h"

#include <QCoreApplication>
#include <QSettings>
#include <QVariant>

namespace {

// The file key as version.ini spells it for each recognised host name.
const char *const kHostKeys[] = {
    "cloudHost",
    "cloudRest",
    "cloudOylaHost",
    "cloudAiWebHost",
    "cloudAiApiHost",
    "orgLoginHost",
};

QString readBothForms(QSettings &ini, const QString &key)
{
    // The retry lower-cases the whole path, group included: "appKey" is tried as
    // "/versionInformation/appKey", then as "/versioninformation/appkey". A missing value and a
    // blank one both count as empty.
    const QString mixed = QStringLiteral("/versionInformation/") + key;
    QString value = ini.value(mixed, QString()).toString();
    if (value.isEmpty())
        value = ini.value(mixed.toLower(), QString()).toString();
    return value;
}

} // namespace

QString versionIniPath()
{
    // Without an application object, or with an empty "workDir", the program folder is used
    // instead.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        const QString workDir = app->property("workDir").toString();
        if (!workDir.isEmpty())
            return workDir + QStringLiteral("/version.ini");
    }
    const QString dir = TavoPaths::programDir();
    return dir.isEmpty() ? QStringLiteral("version.ini") : dir + QStringLiteral("/version.ini");
}

QString getHostFromVersionIni(const QString &keyName)
{
    QString fileKey;
    // Unknown names return empty before any file is opened; e.g. "CLOUDHOST" becomes the file key
    // "cloudHost".
    for (const char *candidate : kHostKeys) {
        if (keyName.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0) {
            fileKey = QLatin1String(candidate);
            break;
        }
    }
    if (fileKey.isEmpty())
        return QString();
    QSettings ini(versionIniPath(), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    QString host = readBothForms(ini, fileKey);
    if (!host.isEmpty() && !host.endsWith(QLatin1Char('/')))
        host += QLatin1Char('/');
    return host;
}

QString readVersionIniValue(const QString &key)
{
    QSettings ini(versionIniPath(), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    return readBothForms(ini, key);
}

namespace {

QString programFolderValue(const QString &key)
{
    const QString dir = QCoreApplication::applicationDirPath();
    QSettings ini(
        dir.isEmpty() ? QStringLiteral("version.ini") : dir + QStringLiteral("/version.ini"), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    return ini.value(QStringLiteral("/versionInformation/") + key, QString()).toString();
}

} // namespace

QString getHostFromVersionIni(const QString &keyName, VersionIniLookup lookup)
{
    // Shared keeps the kHostKeys filter, while the program-folder branch accepts any key name.
    if (lookup == VersionIniLookup::Shared)
        return getHostFromVersionIni(keyName);
    QString host = programFolderValue(keyName);
    if (!host.isEmpty() && !host.endsWith(QLatin1Char('/')))
        host += QLatin1Char('/');
    return host;
}

QString readVersionIniValue(const QString &key, VersionIniLookup lookup)
{
    return lookup == VersionIniLookup::Shared ? readVersionIniValue(key) : programFolderValue(key);
}
