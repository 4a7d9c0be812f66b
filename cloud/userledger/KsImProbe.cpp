#include "KsImProbe.h"

#include <QThread>

#include <algorithm>

KsImProbe::KsImProbe(QObject *parent)
    : QObject(parent)
{ }

KsImProbe::~KsImProbe()
{
    // Each test is bounded by its own time-out; its answer finds this object gone and is dropped.
    cancel();
    for (const auto &thread : m_threads)
        thread->wait();
}

quint64 KsImProbe::start(std::function<bool()> test)
{
    reapFinished();
    const quint64 ticket = ++m_generation;
    // The destructor joins every thread, so this object outlives each test; an answer still
    // queued when it goes is dropped with its event.
    std::unique_ptr<QThread> thread(QThread::create([this, ticket, test = std::move(test)]() {
        const bool reachable = test();
        QMetaObject::invokeMethod(
            this, [this, ticket, reachable]() { emit answered(ticket, reachable); }, Qt::QueuedConnection);
    }));
    thread->setObjectName(QStringLiteral("ledger-improbe"));
    thread->start();
    m_threads.push_back(std::move(thread));
    return ticket;
}

void KsImProbe::reapFinished()
{
    m_threads.erase(std::remove_if(m_threads.begin(), m_threads.end(),
                        [](const std::unique_ptr<QThread> &thread) { return thread->isFinished(); }),
        m_threads.end());
}
