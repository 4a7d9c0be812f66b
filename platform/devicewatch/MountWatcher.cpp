/*
 * Reports volumes added and removed by comparing two listings from the given lister. The
 * constructor keeps the first listing and opens the mount table, whose exceptional readiness runs
 * recheck(). Each recheck's listing becomes the base for the next.
 */
#include "MountWatcher.h"

#include <QDebug>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

// m_roots is filled from the lister here, so the first recheck reports only what changed since
// construction.
MountWatcher::MountWatcher(Lister lister, QObject *parent)
    : QObject(parent)
    , m_lister(std::move(lister))
    , m_roots(m_lister())
{
    // The mount table signals a change as an exceptional condition, once per change.
    m_fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        qWarning() << "MountWatcher: the mount table cannot be watched";
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Exception);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &MountWatcher::recheck);
}

MountWatcher::~MountWatcher()
{
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

void MountWatcher::recheck()
{
    const QStringList now = m_lister();
    const QStringList before = m_roots;
    m_roots = now;
    // Removals are emitted before additions, each in the order of its listing.
    for (const QString &root : before) {
        if (!now.contains(root))
            emit volumeRemoved(root);
    }
    for (const QString &root : now) {
        if (!before.contains(root))
            emit volumeAdded(root);
    }
}
