/*
 * Reads and marks files on removable media through raw descriptors, each held by a small owner
 * that closes it on every return path. The reader opens the file once, then checks its type and
 * size on that same descriptor with fstat before allocating, so the file measured is the file
 * read. The marker asks the volume for its file-system type before it tries the FAT attribute
 * ioctl.
 */
#include "RemovableFiles.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// Closes the descriptor when the reader leaves, whatever the path.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

namespace RemovableFiles {

bool readSmallRegularFile(const QString &path, qint64 maxBytes, QByteArray &out)
{
    out.clear();
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    struct stat info {};
    // The check runs after open, on the descriptor, so the type and size belong to the file
    // actually read. A size of exactly maxBytes is still accepted.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes)
        return false;
    QByteArray data(int(info.st_size), Qt::Uninitialized);
    qint64 done = 0;
    // A zero read, as when the file shrank since fstat, ends the loop; truncate then keeps only
    // the bytes that arrived.
    while (done < data.size()) {
        const ssize_t n = ::read(fd.get(), data.data() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    data.truncate(int(done));
    out = data;
    return true;
}

bool markHiddenSystemArchive(const QString &path)
{
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    struct statfs volume {};
    if (::fstatfs(fd.get(), &volume) != 0)
        return false;
    if (volume.f_type != MSDOS_SUPER_MAGIC)
        return true; // only FAT keeps these attributes; a leading dot hides the file elsewhere
    __u32 attributes = ATTR_HIDDEN | ATTR_SYS | ATTR_ARCH;
    if (::ioctl(fd.get(), FAT_IOCTL_SET_ATTRIBUTES, &attributes) != 0) {
        qWarning() << "RemovableFiles: attributes refused on" << path << std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace RemovableFiles
