#pragma once

// A netlink route socket subscribed to link, address and route changes. The owner polls fd()
// (a QSocketNotifier) and calls drain() when it is readable; any message means "look again".
class NetLinkWatch
{
public:
    NetLinkWatch();
    ~NetLinkWatch();
    NetLinkWatch(const NetLinkWatch &) = delete;
    NetLinkWatch &operator=(const NetLinkWatch &) = delete;

    // -1 when no netlink socket could be made (the caller polls instead).
    int fd() const { return m_fd; }
    // Reads every queued message; true when there was at least one.
    bool drain();

private:
    int m_fd = -1;
};
