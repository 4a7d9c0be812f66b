#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>

// Answers of the fake cloud that a test holds back: a route's handler (on a server thread)
// passes the gate with its key and waits there while the test holds that key. Share it with
// the handler by std::shared_ptr: the server may outlive the test's scope.
class AnswerGate
{
public:
    void hold(const std::string &key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held.insert(key);
    }
    void let(const std::string &key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held.erase(key);
        m_changed.notify_all();
    }
    // Server side: returns once the key is not held. The limit only ends a test that failed
    // before it let the key through.
    void pass(const std::string &key)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_waiting;
        m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_held.count(key) == 0; });
        --m_waiting;
    }
    // How many handlers wait at the gate now.
    int waiting() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_waiting;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<std::string> m_held;
    int m_waiting = 0;
};
