#pragma once

#include <chrono>
#include <string>

namespace KsFileModule {

// Starts the disk writing of a growing file's new bytes at most every interval, without
// waiting for it: what the program wrote reaches the disk within about that time, so a power
// cut loses little, and the writing thread never blocks on the disk for it.
class KsWriteback
{
public:
    explicit KsWriteback(std::chrono::milliseconds interval = std::chrono::milliseconds(1000))
        : m_interval(interval)
    { }
    ~KsWriteback() { close(); }
    KsWriteback(const KsWriteback &) = delete;
    KsWriteback &operator=(const KsWriteback &) = delete;

    bool open(const std::string &path);
    void close();
    // Called after writes; acts once the interval has passed since the last time.
    void push();

private:
    std::chrono::milliseconds m_interval;
    std::chrono::steady_clock::time_point m_last {};
    int m_fd = -1;
};

} // namespace KsFileModule
