#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A POSIX shared-memory object mapped into this process, unmapped (and, for the side that
// made it, removed) when the object goes. Objects are user-only; an existing object is used
// only when it belongs to this user and has the expected size, so nobody else can hand us a
// short object or read along.
class SharedMemory
{
public:
    SharedMemory() = default;
    ~SharedMemory();
    SharedMemory(const SharedMemory &) = delete;
    SharedMemory &operator=(const SharedMemory &) = delete;

    // For the side that owns the object: creates it (0600, zero-filled), or takes over a stale
    // one of ours of exactly this size, which is zero-filled again. Removed by close().
    bool create(const std::string &posixName, size_t size);
    // For readers: an existing object of ours with at least size bytes.
    bool open(const std::string &posixName, size_t size, bool readOnly);
    void close();

    bool isOpen() const { return m_data != nullptr; }
    uint8_t *data() const { return static_cast<uint8_t *>(m_data); }
    size_t size() const { return m_size; }
    const std::string &name() const { return m_name; }

private:
    bool map(int fd, size_t size, bool readOnly);

    std::string m_name;
    void *m_data = nullptr;
    size_t m_size = 0;
    bool m_owner = false;
};
