/*
 * Watches a single file by watching its folder with inotify and counting events whose name matches
 * the file. The constructor splits the path, open() creates the non-blocking descriptor and the
 * folder watch, and drain() empties it whenever it is readable. close() and the destructor release
 * it.
 */
#include "FileChangeMonitor.h"

#include <QDebug>

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

FileChangeMonitor::FileChangeMonitor(std::string filePath)
{
    // "/run/set.json" gives folder "/run" and name "set.json", a bare "set.json" gives folder ".",
    // and "/set.json" leaves an empty folder that becomes "/".
    const size_t slash = filePath.rfind('/');
    m_folder = slash == std::string::npos ? std::string(".") : filePath.substr(0, slash);
    m_name = slash == std::string::npos ? filePath : filePath.substr(slash + 1);
    if (m_folder.empty())
        m_folder = "/";
}

FileChangeMonitor::~FileChangeMonitor()
{
    close();
}

int FileChangeMonitor::open()
{
    close();
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        qWarning() << "FileChangeMonitor::open" << strerror(errno);
        return -1;
    }
    const uint32_t mask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;
    if (inotify_add_watch(m_fd, m_folder.c_str(), mask) < 0) {
        qWarning() << "FileChangeMonitor::open" << m_folder.c_str() << strerror(errno);
        // A failed watch closes the descriptor, so -1 is returned.
        close();
    }
    return m_fd;
}

void FileChangeMonitor::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int FileChangeMonitor::drain()
{
    int matched = 0;
    // Room for sixteen events that each carry the longest possible name.
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        // Zero or an error, including EAGAIN once the queue is empty, ends the drain.
        if (n <= 0)
            return matched;
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // Events without a name concern the folder itself and are not counted.
            if (event->len > 0 && m_name == event->name)
                ++matched;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}
