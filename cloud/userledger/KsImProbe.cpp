#include "KsImProbe.h"

#include <pthread.h>

#include <algorithm>

KsImProbe::KsImProbe(QObject *parent)
    : QObject(parent)
{ }

KsImProbe::~KsImProbe()
{
    // Each test is bounded by its own time-out; its answer, queued for this object, goes with it.
    cancel();
    for (Worker &worker : m_workers)
        worker.thread.join();
}

quint64 KsImProbe::start(std::function<bool()> test)
{
    joinFinished();
    const quint64 ticket = ++m_generation;
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The destructor joins every thread, so this object outlives each test.
    std::thread thread([this, ticket, done, test = std::move(test)]() {
        run(ticket, test);
        done->store(true);
    });
    m_workers.push_back({ std::move(thread), std::move(done) });
    return ticket;
}

void KsImProbe::run(quint64 ticket, const std::function<bool()> &test)
{
    pthread_setname_np(pthread_self(), "ledger-improbe");
    const bool reachable = test();
    {
        std::lock_guard<std::mutex> lock(m_answersMutex);
        m_answers.push_back({ ticket, reachable });
    }
    // The answer waits in our queue: the wake-up event carries nothing.
    QMetaObject::invokeMethod(this, "deliverAnswers", Qt::QueuedConnection);
}

void KsImProbe::joinFinished()
{
    const auto finished
        = std::partition(m_workers.begin(), m_workers.end(), [](const Worker &worker) { return !worker.done->load(); });
    for (auto it = finished; it != m_workers.end(); ++it)
        it->thread.join();
    m_workers.erase(finished, m_workers.end());
}

void KsImProbe::deliverAnswers()
{
    std::vector<Answer> answers;
    {
        std::lock_guard<std::mutex> lock(m_answersMutex);
        answers.swap(m_answers);
    }
    for (const Answer &answer : answers)
        emit answered(answer.ticket, answer.reachable);
}
