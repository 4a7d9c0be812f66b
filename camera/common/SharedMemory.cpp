#include "SharedMemory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns a descriptor until the mapping is made; the mapping outlives it.
struct Fd
{
    int fd;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool isOurs(int fd, size_t size, bool exact)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_uid != getuid() || (st.st_mode & 077) != 0)
        return false;
    return exact ? size_t(st.st_size) == size : size_t(st.st_size) >= size;
}

} // namespace

SharedMemory::~SharedMemory()
{
    close();
}

bool SharedMemory::create(const std::string &posixName, size_t size)
{
    close();
    Fd file { shm_open(posixName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600) };
    bool tookOver = false;
    if (file.fd >= 0) {
        if (ftruncate(file.fd, off_t(size)) != 0) {
            shm_unlink(posixName.c_str());
            return false;
        }
    } else {
        if (errno != EEXIST)
            return false;
        // Left behind by an instance that ended without cleaning up: ours only if it is ours.
        file.fd = shm_open(posixName.c_str(), O_RDWR | O_NOFOLLOW, 0);
        if (file.fd < 0 || !isOurs(file.fd, size, true))
            return false;
        tookOver = true;
    }
    if (!map(file.fd, size, false)) {
        shm_unlink(posixName.c_str());
        return false;
    }
    // A new object reads as zeros without its pages being touched; only a stale one is cleared.
    if (tookOver)
        std::memset(m_data, 0, size);
    m_name = posixName;
    m_owner = true;
    return true;
}

bool SharedMemory::open(const std::string &posixName, size_t size, bool readOnly)
{
    close();
    Fd file { shm_open(posixName.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_NOFOLLOW, 0) };
    if (file.fd < 0 || !isOurs(file.fd, size, false) || !map(file.fd, size, readOnly))
        return false;
    m_name = posixName;
    m_owner = false;
    return true;
}

bool SharedMemory::map(int fd, size_t size, bool readOnly)
{
    void *data = mmap(nullptr, size, readOnly ? PROT_READ : PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED)
        return false;
    m_data = data;
    m_size = size;
    return true;
}

void SharedMemory::close()
{
    if (m_data)
        munmap(m_data, m_size);
    if (m_owner && !m_name.empty())
        shm_unlink(m_name.c_str());
    m_data = nullptr;
    m_size = 0;
    m_owner = false;
    m_name.clear();
}
