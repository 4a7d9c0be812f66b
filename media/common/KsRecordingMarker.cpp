#include "KsRecordingMarker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace KsFileModule {

bool KsRecordingMarker::create(const std::string &mp4)
{
    const int fd = ::open(pathFor(mp4).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    static const char text[] = "recording\n";
    const bool ok = ::write(fd, text, sizeof text - 1) == ssize_t(sizeof text - 1) && ::fdatasync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

bool KsRecordingMarker::remove(const std::string &mp4)
{
    return std::remove(pathFor(mp4).c_str()) == 0 || errno == ENOENT;
}

} // namespace KsFileModule
