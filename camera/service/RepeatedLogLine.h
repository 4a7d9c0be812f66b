#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// An error that can come back at every frame: the first occurrence is logged at error level,
// the repeats are only counted, and the count is logged once the condition clears (or the line
// goes away), so one fault leaves two lines, not thousands. Safe to use from any thread.
class RepeatedLogLine
{
public:
    explicit RepeatedLogLine(std::string text);
    ~RepeatedLogLine();
    RepeatedLogLine(const RepeatedLogLine &) = delete;
    RepeatedLogLine &operator=(const RepeatedLogLine &) = delete;

    void hit();
    // The condition is over; cheap when nothing was counted.
    void clear();

    uint64_t pending() const { return m_count.load(); }

private:
    const std::string m_text;
    std::mutex m_mutex;
    std::atomic<uint64_t> m_count { 0 };
};
