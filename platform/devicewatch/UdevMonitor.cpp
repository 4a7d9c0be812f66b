/*
 * Wraps a libudev netlink monitor for a list of subsystems. open() builds the udev context and the
 * monitor, adds one subsystem filter per name and enables receiving. drain() then reads every
 * queued device, counts those in the subsystems and releases each. close() frees both objects and
 * can be called any number of times.
 */
#include "UdevMonitor.h"

#include <QDebug>

#include <libudev.h>

#include <algorithm>
#include <cstring>

UdevMonitor::UdevMonitor(std::string source, std::vector<std::string> subsystems)
    : m_source(std::move(source))
    , m_subsystems(std::move(subsystems))
{ }

UdevMonitor::~UdevMonitor()
{
    close();
}

int UdevMonitor::open()
{
    // Closing first lets open() be called again to start over without keeping the earlier monitor.
    close();
    m_udev = udev_new();
    if (!m_udev) {
        qWarning() << "UdevMonitor::open"
                   << "udev_new failed";
        return -1;
    }
    m_monitor = udev_monitor_new_from_netlink(m_udev, m_source.c_str());
    if (!m_monitor) {
        qWarning() << "UdevMonitor::open"
                   << "no netlink monitor for" << m_source.c_str();
        close();
        return -1;
    }
    for (const std::string &subsystem : m_subsystems) {
        // A refused filter is only logged: the monitor still opens, and drain() then sorts the
        // extra events out itself.
        if (udev_monitor_filter_add_match_subsystem_devtype(m_monitor, subsystem.c_str(), nullptr) < 0)
            qWarning() << "UdevMonitor::open"
                       << "filter refused for" << subsystem.c_str();
    }
    const int rc = udev_monitor_enable_receiving(m_monitor);
    if (rc < 0) {
        qWarning() << "UdevMonitor::open"
                   << "enable_receiving:" << rc;
        close();
        return -1;
    }
    // The descriptor stays usable only until close() releases the monitor.
    return udev_monitor_get_fd(m_monitor);
}

void UdevMonitor::close()
{
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    m_monitor = nullptr;
    if (m_udev)
        udev_unref(m_udev);
    m_udev = nullptr;
}

int UdevMonitor::fd() const
{
    return m_monitor ? udev_monitor_get_fd(m_monitor) : -1;
}

int UdevMonitor::drain()
{
    if (!m_monitor)
        return 0;
    int matched = 0;
    // The socket is non-blocking: receive_device answers null once nothing is left.
    while (udev_device *device = udev_monitor_receive_device(m_monitor)) {
        const char *subsystem = udev_device_get_subsystem(device);
        // The socket filter already matches; the check keeps an unfiltered monitor honest.
        const bool wanted = subsystem
            && std::any_of(
                m_subsystems.begin(), m_subsystems.end(), [subsystem](const std::string &s) { return s == subsystem; });
        if (wanted) {
            ++matched;
            const char *action = udev_device_get_action(device);
            const char *node = udev_device_get_devnode(device);
            qDebug() << "UdevMonitor::drain" << (action ? action : "") << subsystem << (node ? node : "");
        }
        // Every received device is released, matched or not.
        udev_device_unref(device);
    }
    return matched;
}
