/*
 * Swaps network managers without cutting off requests in flight. m_pending counts, for each
 * manager, the replies that were tracked and not yet released. reset makes a new current manager
 * and deletes the old one at once only when its count is zero. Otherwise release deletes the old
 * manager when its count falls to zero. release never deletes the current manager, whatever its
 * count.
 */
#include "KsNetworkManagerHolder.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

KsNetworkManagerHolder::KsNetworkManagerHolder(QObject *parent)
    : QObject(parent)
    , m_current(makeManager())
{ }

QNetworkAccessManager *KsNetworkManagerHolder::makeManager()
{
    // Managers are children of the holder, so any manager still pending goes with it.
    auto *manager = new QNetworkAccessManager(this);
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    manager->setNetworkAccessible(QNetworkAccessManager::Accessible);
    QT_WARNING_POP
    return manager;
}

void KsNetworkManagerHolder::reset()
{
    QNetworkAccessManager *old = m_current;
    m_current = makeManager();
    // value() gives 0 for a manager with no entry, so a manager that never sent anything is
    // deleted at once.
    if (m_pending.value(old) == 0) {
        m_pending.remove(old);
        old->deleteLater();
    }
}

void KsNetworkManagerHolder::track(QNetworkReply *reply)
{
    ++m_pending[reply->manager()];
}

void KsNetworkManagerHolder::release(QNetworkReply *reply)
{
    QNetworkAccessManager *manager = reply->manager();
    auto it = m_pending.find(manager);
    if (it == m_pending.end())
        return;
    if (--it.value() > 0 || manager == m_current)
        return;
    m_pending.erase(it);
    manager->deleteLater();
}
