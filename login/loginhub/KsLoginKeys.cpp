/*
 * Resolves each login key on every call from the machine-wide native settings store. The built-in
 * value is used when the setting is missing or empty.
 */
#include "KsLoginKeys.h"

#include <QSettings>

namespace {

QString setting(const char *key, const char *builtIn)
{
    // Opened afresh on each call, so an edit to the system settings takes effect at the next
    // lookup.
    const QSettings settings(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"),
        QStringLiteral("LoginKeys"));
    const QString value = settings.value(QLatin1String(key)).toString();
    // An empty stored value counts as unset and gives the built-in value.
    return value.isEmpty() ? QLatin1String(builtIn) : value;
}

} // namespace

QString KsLoginKeys::orgAppId(bool cn)
{
    return cn ? setting("orgAppIdCn", "7d41c0e9a25b8f36") : setting("orgAppId", "3b9e07f1c4a82d65");
}

QString KsLoginKeys::orgAppSecret(bool cn)
{
    return cn ? setting("orgAppSecretCn", "c82c6435638758101af5eb61163fc4b1")
              : setting("orgAppSecret", "5eccb0b5ed64bad8040dcbc90aa1b7a3");
}

QString KsLoginKeys::upanWord()
{
    return setting("upanWord", "TavoZebUpanKy");
}

quint32 KsLoginKeys::serialMask()
{
    bool ok = false;
    const quint32 mask = setting("serialMask", "2654435769").toUInt(&ok);
    // A value that is not a whole number, or does not fit in 32 bits, falls back to the built-in
    // mask.
    return ok ? mask : 2654435769u;
}
