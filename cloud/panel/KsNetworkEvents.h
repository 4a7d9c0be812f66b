#pragma once

#include <QObject>

#include <memory>

class NetLinkWatch;
class QSocketNotifier;
class QTimer;

// Lives in the monitor's thread: turns changes of the links and routes into connectivity
// reports. A drop to nothing reports false, a change to internet connectivity true; a change
// to local-only connectivity reports nothing. Without a netlink socket the tables are polled.
class KsNetworkEvents : public QObject
{
    Q_OBJECT
public:
    // Without netlink: how often the tables are read again.
    static constexpr int kPollMs = 5000;

    KsNetworkEvents();
    ~KsNetworkEvents() override;

    // Tests: events objects made from now on behave as without a netlink socket, polling every
    // pollMs (also a scripted connectivity source); 0 restores the normal choice.
    static void setPollingWithoutNetlink(int pollMs);

signals:
    void sigInternetChanged(bool has);

public slots:
    // One change of connectivity (the network list manager's bits).
    void NetworkConnectivityChanged(int connectivity);

private:
    void lookAgain();
    void startPolling(int intervalMs);

    std::unique_ptr<NetLinkWatch> m_watch;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_poll;
    int m_polled = -1;
};
