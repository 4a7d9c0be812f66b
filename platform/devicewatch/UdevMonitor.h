#pragma once

#include <string>
#include <vector>

struct udev;
struct udev_monitor;

// A netlink monitor of device events of some subsystems. The socket is non-blocking: the
// owner waits for its descriptor to become readable and then calls drain().
class UdevMonitor
{
public:
    // source: "udev" (events after udev has set the device up) or "kernel" (raw events).
    UdevMonitor(std::string source, std::vector<std::string> subsystems);
    ~UdevMonitor();
    UdevMonitor(const UdevMonitor &) = delete;
    UdevMonitor &operator=(const UdevMonitor &) = delete;

    // The readable descriptor, or -1 when the monitor could not be set up.
    int open();
    void close();
    int fd() const;

    // Reads every pending event; returns how many of them matched the subsystems.
    int drain();

private:
    std::string m_source;
    std::vector<std::string> m_subsystems;
    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
};
