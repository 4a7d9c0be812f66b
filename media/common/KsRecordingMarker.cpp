#include "KsRecordingMarker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace KsFileModule {

namespace {

const char kText[] = "recording\n";
constexpr off_t kTextBytes = sizeof kText - 1;

} // namespace

bool KsRecordingMarker::create(const std::string &mp4)
{
    const int fd = ::open(pathFor(mp4).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, kText, kTextBytes) == kTextBytes;
    // Allocated blocks, not a sparse hole: they are the room. glibc writes them out where the
    // file system cannot allocate by itself. A disk without the room fails this alone.
    if (ok && ::posix_fallocate(fd, kTextBytes, kRoomBytes - kTextBytes) != 0 && ::ftruncate(fd, kTextBytes) != 0)
        ok = false;
    ok = ok && ::fdatasync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

bool KsRecordingMarker::createWithoutRoom(const std::string &file)
{
    const int fd = ::open(pathFor(file).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST;
    bool ok = ::write(fd, kText, kTextBytes) == kTextBytes && ::fdatasync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

bool KsRecordingMarker::releaseRoom(const std::string &mp4)
{
    return ::truncate(pathFor(mp4).c_str(), kTextBytes) == 0 || errno == ENOENT;
}

bool KsRecordingMarker::remove(const std::string &mp4)
{
    return std::remove(pathFor(mp4).c_str()) == 0 || errno == ENOENT;
}

} // namespace KsFileModule
