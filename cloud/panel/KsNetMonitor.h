#pragma once

#include <QThread>

#include <atomic>
#include <functional>

class KsNetworkEvents;
class QTimer;

// Whether the machine reaches the internet. The thread ("KsNetMonitor") follows the links and
// routes; after a quiet period following the last reported change (kRecheckMs) the monitor
// checks again and emits the result, every time, also when it did not change.
class KsNetMonitor : public QThread
{
    Q_OBJECT
public:
    static constexpr int kRecheckMs = 5000;

    explicit KsNetMonitor(QObject *parent = nullptr);
    // Quits the thread's loop and waits for it.
    ~KsNetMonitor() override;

    bool checkInternet();

    // The connectivity bits as the route tables give them (or a test's source).
    static int connectivity();
    // Tests of the panel's library: a source of connectivity in place of the tables (an empty
    // function restores them). Set before any monitor exists.
    // While one is set the system's change events are not followed either: a test's changes
    // come only through reportConnectivity.
    static void setConnectivitySource(std::function<int()> source);
    static bool hasConnectivitySource();

    void setRecheckMs(int ms);
    // Hands a connectivity change to the thread as if the system had reported it (tests).
    void reportConnectivity(int connectivity);
    int checkCount() const { return m_checks; }
    // True once the thread follows the system's changes.
    bool isListening() const { return m_events.load() != nullptr; }

signals:
    void sigInternetChanged(bool has);

public slots:
    void sltNetChanged(bool has);

protected:
    void run() override;

private:
    QTimer *m_recheck;
    std::atomic<KsNetworkEvents *> m_events { nullptr };
    int m_checks = 0;
};
