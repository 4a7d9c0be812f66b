/*
 * Opens a non-blocking NETLINK_ROUTE socket that joins the link, address and route multicast
 * groups. drain then empties it, and the content of each message is ignored. If the socket cannot
 * be made or bound, m_fd stays -1.
 */
#include "NetLinkWatch.h"

#include <cerrno>
#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

NetLinkWatch::NetLinkWatch()
{
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0)
        return;
    sockaddr_nl address;
    std::memset(&address, 0, sizeof address);
    address.nl_family = AF_NETLINK;
    // nl_pid stays 0 from the memset, so the kernel picks the port id; nl_groups is the set of
    // notification groups to receive.
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

NetLinkWatch::~NetLinkWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool NetLinkWatch::drain()
{
    bool any = false;
    char buffer[8192];
    for (;;) {
        // The socket is non-blocking, so an empty queue ends the loop with an error such as EAGAIN
        // instead of waiting.
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            any = true;
            continue;
        }
        // ENOBUFS: the kernel dropped messages; what counts is that something changed.
        if (n < 0 && errno == ENOBUFS) {
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return any;
    }
}
