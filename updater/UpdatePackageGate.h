#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Decides whether a package entry may be handed to the update service, which runs what it
// downloads: only a digest the service can check, or an https address on a trusted download host.
class UpdatePackageGate
{
public:
    explicit UpdatePackageGate(QStringList allowedHosts);

    // Machine-wide ("Pendra", "TavoSoftwareUpdate") "downloadHosts"; without it, the host of
    // updateHost (the application property "host").
    static UpdatePackageGate fromSettings();

    // An empty "url" names a package the service found itself; a non-empty "sha256" is checked
    // by the service; otherwise the address must be https on an allowed host.
    bool allows(const QJsonObject &entry) const;
    QStringList allowedHosts() const { return m_hosts; }

private:
    QStringList m_hosts;
};
