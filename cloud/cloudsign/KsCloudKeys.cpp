/*
 * Each accessor opens the machine-wide settings anew on every call, so a changed setting takes
 * effect with the next signature.
 */
#include "KsCloudKeys.h"

#include <QSettings>
#include <QVariant>

namespace KsCloudKeys {

namespace {

QString setting(const char *name, const char *builtIn)
{
    const QSettings settings(
        QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("CloudKeys"));
    const QString value = settings.value(QLatin1String(name)).toString();
    // An empty setting counts as unset and gives the built-in value.
    return value.isEmpty() ? QLatin1String(builtIn) : value;
}

} // namespace

QString commonKey()
{
    return setting("commonKey", "k7tavo2pc9ql");
}

QString phpClientKey()
{
    return setting("phpClientKey", "5e0c9a71b3d2");
}

QString oylaKey()
{
    return setting("oylaKey", "oy4la8key2tavo61");
}

QString oylaSecret()
{
    return setting("oylaSecret", "oy7uqsmut2jqbb4ms");
}

} // namespace KsCloudKeys
