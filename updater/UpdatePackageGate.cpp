/*
 * Filters package entries before they reach the update service. The constructor trims and
 * lowercases each host name and drops empty ones. fromSettings reads a machine-wide host list, or
 * falls back to the host of the application's "host" property. allows passes an entry with no url
 * or with a non-empty sha256; otherwise it needs a valid, strictly parsed https url whose
 * lowercased host is in the list.
 */
#include "UpdatePackageGate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>
#include <QUrl>
#include <QVariant>

UpdatePackageGate::UpdatePackageGate(QStringList allowedHosts)
{
    for (const QString &host : allowedHosts) {
        const QString trimmed = host.trimmed().toLower();
        if (!trimmed.isEmpty())
            m_hosts.append(trimmed);
    }
}

UpdatePackageGate UpdatePackageGate::fromSettings()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "TavoSoftwareUpdate");
    if (settings.contains("downloadHosts"))
        return UpdatePackageGate(settings.value("downloadHosts").toStringList());
    const QString updateHost = qApp ? qApp->property("host").toString() : QString();
    // An empty or host-less property yields an empty host, which the constructor drops, so every
    // url without a digest is then refused.
    return UpdatePackageGate({ QUrl(updateHost).host() });
}

bool UpdatePackageGate::allows(const QJsonObject &entry) const
{
    const QString address = entry.value("url").toString();
    if (address.isEmpty())
        return true;
    if (!entry.value("sha256").toString().isEmpty())
        return true;
    const QUrl url(address, QUrl::StrictMode);
    const bool ok = url.isValid() && url.scheme() == "https" && m_hosts.contains(url.host().toLower());
    if (!ok)
        qDebug() << "UpdatePackageGate::allows: refused, no digest and not an https address on" << m_hosts << ":"
                 << address;
    return ok;
}
