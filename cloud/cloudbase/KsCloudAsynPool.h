#pragma once

#include <QObject>

#include <memory>
#include <vector>

class KsNetworkManagerHolder;
class QThread;

// The worker threads of the asynchronous requests: a fixed few, started on first use, handed out
// in turn. Each has one network manager holder that its requests share (a network manager runs a
// thread and a connection cache of its own, too dear to make per request).
class KsCloudAsynPool
{
public:
    static constexpr int kThreadCount = 4;

    KsCloudAsynPool();
    ~KsCloudAsynPool();
    KsCloudAsynPool(const KsCloudAsynPool &) = delete;
    KsCloudAsynPool &operator=(const KsCloudAsynPool &) = delete;

    // The holder of the next worker in turn (starting it if needed): what a new client sends on.
    KsNetworkManagerHolder *nextHolder();

    // Moves obj to the worker of holder; obj is deleted there at the latest when the worker ends.
    static void adopt(QObject *obj, KsNetworkManagerHolder *holder);

    // Quits every started worker and waits for it; objects still on a worker are deleted there.
    void stop();

private:
    struct Worker;

    std::vector<std::unique_ptr<Worker>> m_workers;
    int m_next = 0;
};
