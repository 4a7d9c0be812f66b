/*
 * Turns the machine's link and route changes into internet-up or internet-down signals, choosing
 * its source once, in the constructor. A forced poll interval wins over everything else. A
 * scripted connectivity source disables watching altogether, leaving only queued calls of
 * NetworkConnectivityChanged. Otherwise a netlink socket is watched through a QSocketNotifier,
 * falling back to a timer that reads the tables every kPollMs. Both paths end in
 * NetworkConnectivityChanged, which maps the bits to sigInternetChanged.
 */
#include "KsNetworkEvents.h"

#include "KsNetMonitor.h"
#include "NetConnectivity.h"
#include "NetLinkWatch.h"

#include <QDebug>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>

namespace {

// Atomic because a test sets it while the monitor's thread may be reading it in the constructor; 0
// means no forced polling.
std::atomic<int> forcedPollMs { 0 };

} // namespace

void KsNetworkEvents::setPollingWithoutNetlink(int pollMs)
{
    forcedPollMs = pollMs;
}

KsNetworkEvents::KsNetworkEvents()
{
    const int forced = forcedPollMs.load();
    // Checked before the scripted-source test, so forced polling reads the scripted source through
    // KsNetMonitor::connectivity().
    if (forced > 0) {
        startPolling(forced);
        return;
    }
    if (KsNetMonitor::hasConnectivitySource())
        return; // scripted connectivity: the machine's own changes must not interfere
    m_watch = std::make_unique<NetLinkWatch>();
    // A negative descriptor means no netlink socket, and the code falls back to polling.
    if (m_watch->fd() >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(m_watch->fd(), QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
            // The table is read again only when drain() returns true.
            if (m_watch->drain())
                lookAgain();
        });
        return;
    }
    startPolling(kPollMs);
}

KsNetworkEvents::~KsNetworkEvents() = default;

void KsNetworkEvents::startPolling(int intervalMs)
{
    qWarning() << "KsNetworkEvents: no netlink socket, the route table is read every" << intervalMs << "ms";
    m_poll = std::make_unique<QTimer>();
    connect(m_poll.get(), &QTimer::timeout, this, [this] {
        const int now = KsNetMonitor::connectivity();
        // Polling sees states, not events: only a different state counts as a change.
        if (now != m_polled) {
            m_polled = now;
            NetworkConnectivityChanged(now);
        }
    });
    // Baseline taken before the first tick, so the current state is not reported as a change;
    // before this, m_polled holds -1.
    m_polled = KsNetMonitor::connectivity();
    m_poll->start(intervalMs);
}

void KsNetworkEvents::lookAgain()
{
    NetworkConnectivityChanged(KsNetMonitor::connectivity());
}

void KsNetworkEvents::NetworkConnectivityChanged(int connectivity)
{
    qDebug() << "KsNetworkEvents::NetworkConnectivityChanged" << connectivity;
    // 0 emits false, a value with any internet bit emits true, and a nonzero value without those
    // bits emits nothing.
    if (connectivity == 0)
        emit sigInternetChanged(false);
    else if (connectivity & NetConnectivity::kInternetMask)
        emit sigInternetChanged(true);
}
