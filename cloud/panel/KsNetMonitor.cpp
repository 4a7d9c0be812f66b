/*
 * Reports whether the machine reaches the internet, and does its listening on its own thread.
 * run() builds a KsNetworkEvents there, wires its sigInternetChanged to sltNetChanged, publishes
 * it through m_events and runs the event loop. Each reported change restarts a single-shot timer.
 * When the timer fires, checkInternet reads the connectivity bits and emits the result. Those bits
 * come from a process-wide function guarded by a mutex, or from NetConnectivity::current() when
 * that function is empty.
 */
#include "KsNetMonitor.h"

#include "KsNetworkEvents.h"
#include "NetConnectivity.h"

#include <QDebug>
#include <QTimer>

#include <memory>
#include <mutex>

namespace {

// Guards the source function, because connectivity() is called from the monitor's thread when
// polling and from the thread that owns the monitor on rechecks.
std::mutex sourceMutex;
// Function-local static, so it is built on first use, and every caller shares the one slot.
std::function<int()> &source()
{
    static std::function<int()> s;
    return s;
}

} // namespace

KsNetMonitor::KsNetMonitor(QObject *parent)
    : QThread(parent)
    , m_recheck(new QTimer(this))
{
    setObjectName(QStringLiteral("KsNetMonitor"));
    // Single-shot plus start() on every change gives a quiet period: with 5000 ms and changes at 0
    // s, 2 s and 3 s, there is one check, at 8 s.
    m_recheck->setSingleShot(true);
    m_recheck->setInterval(kRecheckMs);
    connect(
        m_recheck, &QTimer::timeout, this, [this] { emit sigInternetChanged(checkInternet()); }, Qt::DirectConnection);
}

KsNetMonitor::~KsNetMonitor()
{
    // quit() ends exec() in run(), which then clears m_events and destroys the events object;
    // wait() blocks until that has happened.
    quit();
    wait();
}

int KsNetMonitor::connectivity()
{
    std::function<int()> s;
    {
        std::lock_guard<std::mutex> lock(sourceMutex);
        // Only a copy is taken under the lock, and it is called after the lock is released, so a
        // slow source does not hold the mutex, and a source that asks hasConnectivitySource does
        // not deadlock.
        s = source();
    }
    return s ? s() : NetConnectivity::current();
}

void KsNetMonitor::setConnectivitySource(std::function<int()> s)
{
    std::lock_guard<std::mutex> lock(sourceMutex);
    source() = std::move(s);
}

bool KsNetMonitor::hasConnectivitySource()
{
    std::lock_guard<std::mutex> lock(sourceMutex);
    return bool(source());
}

void KsNetMonitor::setRecheckMs(int ms)
{
    m_recheck->setInterval(ms);
}

bool KsNetMonitor::checkInternet()
{
    ++m_checks;
    // Any set bit of kInternetMask counts; local-only bits give false.
    const bool result = (connectivity() & NetConnectivity::kInternetMask) != 0;
    qDebug() << "KsNetMonitor::checkInternet"
             << "result: " << result;
    return result;
}

void KsNetMonitor::reportConnectivity(int value)
{
    // Only once the thread has its events object; tests wait for the thread to run.
    if (KsNetworkEvents *events = m_events.load())
        QMetaObject::invokeMethod(events, "NetworkConnectivityChanged", Qt::QueuedConnection, Q_ARG(int, value));
}

void KsNetMonitor::sltNetChanged(bool has)
{
    qDebug() << "KsNetMonitor::sltNetChanged" << has;
    m_recheck->start();
}

void KsNetMonitor::run()
{
    qDebug() << "KsNetMonitor::run";
    auto events = std::make_unique<KsNetworkEvents>();
    connect(events.get(), &KsNetworkEvents::sigInternetChanged, this, &KsNetMonitor::sltNetChanged);
    // Published only after the connection exists, so a reportConnectivity that sees a non-null
    // pointer reaches a wired object.
    m_events = events.get();
    exec();
    // Cleared before events is destroyed, so isListening turns false and later reportConnectivity
    // calls are dropped.
    m_events = nullptr;
}
