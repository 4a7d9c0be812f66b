#pragma once

#include <QString>
#include <QStringList>

// Machine-wide settings of the network centre core, read at every call:
// QSettings(NativeFormat, SystemScope, "Pendra", "Netcore").
namespace KsNetcoreSettings {

// The maker's cloud web host that the ping and TCP checks probe ("probeHost").
QString probeHost();

// Port of the TCP checks ("probePort", default 80).
int probePort();

// Root URLs the open-URL check tries in turn ("openUrlSites").
QStringList openUrlSites();

// The ping program, started with an argument list ("pingProgram", default "ping").
QString pingProgram();

// The longest a ping check may take before its child is ended ("pingWaitMs", default 15000).
int pingWaitMs();

// True for a host name or an IP address: nothing else may reach the ping command line.
bool isValidProbeHost(const QString &host);

} // namespace KsNetcoreSettings
