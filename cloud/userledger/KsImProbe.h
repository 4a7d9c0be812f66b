#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Runs the reachability test before an instant-messaging login off the GUI thread: the test
// may wait seconds for a connection. The answer comes back on the owner's thread, as
// answered(ticket, reachable); a cancel makes every test still running answer to nobody.
class KsImProbe : public QObject
{
    Q_OBJECT
public:
    explicit KsImProbe(QObject *parent = nullptr);
    ~KsImProbe() override;

    // Starts test on a thread of its own ("ledger-improbe"); returns the ticket its answer carries.
    quint64 start(std::function<bool()> test);
    // Answers of the tests started before are dropped.
    void cancel() { ++m_generation; }
    bool isCurrent(quint64 ticket) const { return ticket == m_generation; }

signals:
    void answered(quint64 ticket, bool reachable);

private slots:
    void deliverAnswers();

private:
    struct Answer
    {
        quint64 ticket;
        bool reachable;
    };
    struct Worker
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void run(quint64 ticket, const std::function<bool()> &test);
    void joinFinished();

    std::vector<Worker> m_workers;
    quint64 m_generation = 0;
    std::mutex m_answersMutex;
    std::vector<Answer> m_answers;
};
