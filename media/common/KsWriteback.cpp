#include "KsWriteback.h"

#include <fcntl.h>
#include <unistd.h>

namespace KsFileModule {

bool KsWriteback::open(const std::string &path)
{
    close();
    m_fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    m_last = std::chrono::steady_clock::now();
    return m_fd >= 0;
}

void KsWriteback::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void KsWriteback::push()
{
    const auto now = std::chrono::steady_clock::now();
    if (m_fd < 0 || now - m_last < m_interval)
        return;
    m_last = now;
    // Whole file: the pages already on their way are skipped by the kernel.
    ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

} // namespace KsFileModule
