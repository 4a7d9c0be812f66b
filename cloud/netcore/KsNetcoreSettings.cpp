#include "KsNetcoreSettings.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QSettings>

namespace {

// A host of the maker's cloud service; any host that answers ping and port 80 will do.
const char *const kDefaultProbeHost = "www.pendra.com";
// Two large public sites: if neither opens, the internet is out of reach.
const char *const kDefaultSites[] = { "http://www.baidu.com/", "http://www.qq.com/" };
const int kDefaultPort = 80;
// Four echo requests one second apart, each waiting at most 2 s: a healthy ping ends in ~5 s.
const int kDefaultPingWaitMs = 15000;
// RFC 1123 host names: labels of letters, digits and inner hyphens, 253 characters at most.
const int kMaxHostLength = 253;

QSettings settings()
{
    return QSettings(
        QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("Netcore"));
}

int positiveValue(const char *key, int fallback)
{
    bool ok = false;
    const int value = settings().value(QLatin1String(key)).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

namespace KsNetcoreSettings {

QString probeHost()
{
    return settings().value(QStringLiteral("probeHost"), QLatin1String(kDefaultProbeHost)).toString();
}

int probePort()
{
    const int port = positiveValue("probePort", kDefaultPort);
    return port <= 65535 ? port : kDefaultPort;
}

QStringList openUrlSites()
{
    QStringList fallback;
    for (const char *site : kDefaultSites)
        fallback << QLatin1String(site);
    const QStringList sites = settings().value(QStringLiteral("openUrlSites"), fallback).toStringList();
    return sites.isEmpty() ? fallback : sites;
}

QString pingProgram()
{
    const QString program = settings().value(QStringLiteral("pingProgram")).toString();
    return program.isEmpty() ? QStringLiteral("ping") : program;
}

int pingWaitMs()
{
    return positiveValue("pingWaitMs", kDefaultPingWaitMs);
}

bool isValidProbeHost(const QString &host)
{
    if (host.isEmpty() || host.size() > kMaxHostLength)
        return false;
    QHostAddress address;
    if (address.setAddress(host))
        return true;
    static const QRegularExpression name(QStringLiteral(
        "^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\\.?$"));
    return name.match(host).hasMatch();
}

} // namespace KsNetcoreSettings
