#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

class ProcessHandle;

// The service's record of which client processes opened which camera, and its idle count.
// A successful open enters the caller's process under the camera id, once per process (a
// client that opens and closes all day must not grow the table), with the number of
// references it holds; the entry goes when its process ends, whether or not it closed the
// camera. Only a process that holds a reference can close one. The mutex is the client table's lock: callers take it
// around every call here, and before the camera manager's lock, never after.
class ClientTable
{
public:
    ClientTable();
    ~ClientTable();
    ClientTable(const ClientTable &) = delete;
    ClientTable &operator=(const ClientTable &) = delete;

    std::recursive_mutex &mutex() { return m_mutex; }

    // Records an open by pid; false (and nothing recorded) when the process cannot be watched.
    bool onOpenCamera(pid_t pid, const std::wstring &cameraId);
    // Marks one held reference of pid on cameraId as closed; false when pid holds none.
    bool takeReference(pid_t pid, const std::wstring &cameraId);
    // The camera was closed for everyone: no entry holds a reference on it any more.
    void dropReferences(const std::wstring &cameraId);
    // Removes the entries of ended processes; returns the camera ids left with no entry,
    // which are removed too.
    std::vector<std::wstring> removeEnded();

    // Whether pid holds a reference on cameraId now. Takes only a small lock of its own, not
    // the table's: frame reads ask at every frame and must not wait behind a slow open.
    bool holdsReference(pid_t pid, const std::wstring &cameraId) const;

    std::vector<std::wstring> cameraIds() const;
    size_t entryCount(const std::wstring &cameraId) const;

    // Idle ticks: reset by opens and by ticks that find a camera open.
    static constexpr int kIdleTicks = 30;
    void resetIdle() { m_idle = kIdleTicks; }
    // Counts one idle tick down; true when the count has dropped below 0.
    bool countIdleTick() { return --m_idle < 0; }

    // Set once the service has decided to quit: opens are refused from then on.
    bool isClosing() const { return m_closing; }
    void setClosing() { m_closing = true; }

private:
    struct Entry
    {
        std::unique_ptr<ProcessHandle> process;
        int heldReferences = 0;
    };
    Entry *findEntry(pid_t pid, const std::wstring &cameraId);
    void setHolder(pid_t pid, const std::wstring &cameraId, bool holds);

    std::recursive_mutex m_mutex;
    std::map<std::wstring, std::vector<Entry>> m_processes;
    // The (process, camera) pairs with a held reference, mirrored from m_processes.
    mutable std::mutex m_holdersMutex;
    std::set<std::pair<pid_t, std::wstring>> m_holders;
    std::atomic<int> m_idle { kIdleTicks };
    std::atomic<bool> m_closing { false };
};
