/*
 * Resolves the cloud host by name on a worker thread and reports whether any address came back,
 * along with the caller's type tag.
 */
#include "KsCheckNetworkStateWorkThread.h"

#include "KsVersionIni.h"

#include <QHostInfo>
#include <QUrl>

KsCheckNetworkStateWorkThread::KsCheckNetworkStateWorkThread()
    : m_host(QUrl(getHostFromVersionIni(QStringLiteral("cloudHost"))).host())
{
    setObjectName(QStringLiteral("ksnetcheck"));
}

KsCheckNetworkStateWorkThread::~KsCheckNetworkStateWorkThread()
{
    wait();
}

void KsCheckNetworkStateWorkThread::run()
{
    // An empty host counts as offline, with no lookup made.
    const bool network = !m_host.isEmpty() && !QHostInfo::fromName(m_host).addresses().isEmpty();
    emit resultReady(network, type);
}
