#include "KsIpcChannel.h"

#include "KsIpcFrames.h"
#include "KsIpcHub.h"
#include "KsIpcLink.h"
#include "NamedObjects.h"

#include <QDebug>

#include <algorithm>

namespace {

// Between a relay's end and the next relay's listen: short, the peers wait for each other. A
// port that keeps failing (a runtime folder gone) is tried less and less often.
constexpr int kRejoinMs = 50;
constexpr int kMaxRejoinMs = 2000;
// Texts kept while no relay is reachable; the oldest go first past this.
constexpr qint64 kMaxPendingBytes = KsIpcFrames::kMaxText;

} // namespace

KsIpcChannel::KsIpcChannel(int port, bool echoSelf, Deliver deliver, Joined joined)
    : m_port(port)
    , m_echoSelf(echoSelf)
    , m_deliver(std::move(deliver))
    , m_joined(std::move(joined))
    , m_lockPath(NamedObjects::pathOf(QStringLiteral("tavo-ipc-%1.lock").arg(port)))
    , m_socketPath(NamedObjects::pathOf(QStringLiteral("tavo-ipc-%1.sock").arg(port)))
    , m_rejoinMs(kRejoinMs)
{
    m_retry.setSingleShot(true);
    QObject::connect(&m_retry, &QTimer::timeout, [this] { join(); });
    if (m_lockPath.isEmpty())
        qWarning() << "KsIPC: no runtime folder, port" << port << "closed";
    else
        join();
}

KsIpcChannel::~KsIpcChannel()
{
    m_retry.stop();
    leave();
}

bool KsIpcChannel::send(const QByteArray &text)
{
    if (m_lockPath.isEmpty() || text.size() > KsIpcFrames::kMaxText)
        return false;
    if (m_echoSelf)
        m_deliver(text);
    if (m_hub) {
        m_hub->send(text);
    } else if (m_link && m_link->isConnected()) {
        m_link->send(text);
    } else {
        m_pending.push_back(text);
        m_pendingBytes += text.size();
        while (m_pendingBytes > kMaxPendingBytes) {
            m_pendingBytes -= m_pending.front().size();
            m_pending.pop_front();
        }
    }
    return true;
}

bool KsIpcChannel::hasPeers()
{
    if (m_hub)
        return m_hub->hasPeers();
    return m_link && m_link->isConnected();
}

void KsIpcChannel::join()
{
    leave();
    if (m_lock.acquire(m_lockPath, 0) == FileLock::Result::Acquired) {
        m_hub = std::make_unique<KsIpcHub>(m_deliver, m_joined);
        if (m_hub->listen(m_socketPath)) {
            m_rejoinMs = kRejoinMs;
            flushPending();
            return;
        }
        m_hub.reset();
        m_lock.release();
    } else {
        m_link = std::make_unique<KsIpcLink>(
            m_deliver, [this](std::deque<QByteArray> unsent) { lost(std::move(unsent)); });
        if (m_link->connectTo(m_socketPath)) {
            m_rejoinMs = kRejoinMs;
            flushPending();
            if (m_joined)
                m_joined();
            return;
        }
        m_link.reset();
    }
    // The lock holder has not listened yet, or has just gone: look again shortly.
    m_retry.start(m_rejoinMs);
    m_rejoinMs = std::min(m_rejoinMs * 2, kMaxRejoinMs);
}

void KsIpcChannel::leave()
{
    // The relay closes its name before the lock is free for the next one.
    m_hub.reset();
    m_link.reset();
    m_lock.release();
}

void KsIpcChannel::lost(std::deque<QByteArray> unsent)
{
    // Texts that never left go first, before those sent while the peers elect.
    for (auto it = unsent.rbegin(); it != unsent.rend(); ++it) {
        m_pendingBytes += it->size();
        m_pending.push_front(std::move(*it));
    }
    // Called from inside the link's socket: the link is replaced from the event loop.
    m_retry.start(0);
}

void KsIpcChannel::flushPending()
{
    while (!m_pending.empty()) {
        const QByteArray text = std::move(m_pending.front());
        m_pending.pop_front();
        if (m_hub)
            m_hub->send(text);
        else
            m_link->send(text);
    }
    m_pendingBytes = 0;
}
