#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// Keeps copies of the samples a device delivers, for the test thread to wait on.
class SampleCollector
{
public:
    void add(const uint8_t *data, int length)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_samples.emplace_back(data, data + length);
        m_arrived.notify_all();
    }
    // False when fewer than n samples arrived within the guard time (a hang, not a speed check).
    bool waitFor(size_t n, std::chrono::seconds guard = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, guard, [&] { return m_samples.size() >= n; });
    }
    std::vector<std::vector<uint8_t>> samples()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_samples;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<std::vector<uint8_t>> m_samples;
};
