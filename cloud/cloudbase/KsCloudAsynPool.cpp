/*
 * Hands out worker threads in turn. Each worker is started on first use with one network manager
 * holder moved onto it. adopt puts a client on a holder's thread and deletes it when that thread
 * finishes. stop quits and joins every started worker and clears its holder, so a later nextHolder
 * starts that worker afresh.
 */
#include "KsCloudAsynPool.h"

#include "KsNetworkManagerHolder.h"

#include <QThread>

struct KsCloudAsynPool::Worker
{
    QThread thread;
    KsNetworkManagerHolder *holder = nullptr; // lives on the thread; deleted when it ends
};

KsCloudAsynPool::KsCloudAsynPool()
{
    for (int i = 0; i < kThreadCount; ++i)
        m_workers.push_back(std::make_unique<Worker>());
}

KsCloudAsynPool::~KsCloudAsynPool()
{
    stop();
}

KsNetworkManagerHolder *KsCloudAsynPool::nextHolder()
{
    Worker &worker = *m_workers[m_next];
    const int index = m_next;
    // With 4 workers, successive calls give 0, 1, 2, 3, 0, and so on.
    m_next = (m_next + 1) % kThreadCount;
    if (!worker.holder) {
        worker.thread.setObjectName(QStringLiteral("cloudAsyn%1").arg(index));
        auto *holder = new KsNetworkManagerHolder;
        holder->moveToThread(&worker.thread);
        // The holder is deleted on its own thread as that thread finishes.
        QObject::connect(&worker.thread, &QThread::finished, holder, &QObject::deleteLater);
        worker.holder = holder;
        worker.thread.start(QThread::InheritPriority);
    }
    return worker.holder;
}

void KsCloudAsynPool::adopt(QObject *obj, KsNetworkManagerHolder *holder)
{
    QThread *thread = holder->thread();
    obj->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, obj, &QObject::deleteLater);
}

void KsCloudAsynPool::stop()
{
    for (auto &worker : m_workers) {
        if (!worker->holder)
            continue;
        worker->thread.quit();
        // Waiting ensures the worker's deleteLater calls have run before the holder pointer is
        // cleared.
        worker->thread.wait();
        worker->holder = nullptr;
    }
}
