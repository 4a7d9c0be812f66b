/*
 * Keeps the client table, a map from camera id to one entry per watched process, each with its
 * held-reference count. Beside it, a set records the (pid, camera id) pairs that hold a reference,
 * under its own small mutex, so holdsReference can answer without the table's lock. onOpenCamera
 * finds or adds the entry and raises its count. takeReference and dropReferences lower counts,
 * clearing the matching pairs. removeEnded purges the entries of ended processes.
 */
#include "ClientTable.h"

#include "ProcessHandle.h"
#include "ServiceLog.h"

ClientTable::ClientTable() = default;
ClientTable::~ClientTable() = default;

ClientTable::Entry *ClientTable::findEntry(pid_t pid, const std::wstring &cameraId)
{
    const auto it = m_processes.find(cameraId);
    if (it == m_processes.end())
        return nullptr;
    // Only processes that have not ended can match, so a reused pid does not pick up the entry of
    // an ended process; ended entries stay until removeEnded.
    for (Entry &entry : it->second)
        if (entry.process->pid() == pid && !entry.process->hasEnded())
            return &entry;
    return nullptr;
}

void ClientTable::setHolder(pid_t pid, const std::wstring &cameraId, bool holds)
{
    std::lock_guard<std::mutex> lock(m_holdersMutex);
    if (holds)
        m_holders.emplace(pid, cameraId);
    else
        m_holders.erase({ pid, cameraId });
}

bool ClientTable::holdsReference(pid_t pid, const std::wstring &cameraId) const
{
    std::lock_guard<std::mutex> lock(m_holdersMutex);
    return m_holders.count({ pid, cameraId }) != 0;
}

bool ClientTable::onOpenCamera(pid_t pid, const std::wstring &cameraId)
{
    Entry *entry = findEntry(pid, cameraId);
    if (!entry) {
        // A process handle is made only when this pid has no live entry for the camera, so each
        // process is entered once per camera.
        auto process = std::make_unique<ProcessHandle>(pid);
        if (!process->isValid()) {
            ServiceLog::error("call OpenProcess error");
            return false;
        }
        m_processes[cameraId].push_back(Entry { std::move(process), 0 });
        // The pointer is taken after push_back, since the vector may have moved its elements.
        entry = &m_processes[cameraId].back();
    }
    // An open sets the idle count back to kIdleTicks.
    resetIdle();
    ++entry->heldReferences;
    setHolder(pid, cameraId, true);
    ServiceLog::info("onOpenCamera  show items:");
    for (const auto &item : m_processes)
        ServiceLog::info(ServiceLog::utf8(item.first));
    return true;
}

bool ClientTable::takeReference(pid_t pid, const std::wstring &cameraId)
{
    Entry *entry = findEntry(pid, cameraId);
    // A pid with no live entry, or with a count already at zero, gets false and its pair is left
    // as it is.
    if (!entry || entry->heldReferences == 0)
        return false;
    // The pair goes only with the last reference; e.g. two opens then one take leave a count of 1
    // and keep the pair.
    if (--entry->heldReferences == 0)
        setHolder(pid, cameraId, false);
    return true;
}

void ClientTable::dropReferences(const std::wstring &cameraId)
{
    const auto it = m_processes.find(cameraId);
    if (it == m_processes.end())
        return;
    for (Entry &entry : it->second) {
        // Entries are kept and only their counts are zeroed, so each process stays recorded until
        // it ends.
        entry.heldReferences = 0;
        setHolder(entry.process->pid(), cameraId, false);
    }
}

std::vector<std::wstring> ClientTable::removeEnded()
{
    std::vector<std::wstring> emptied;
    for (auto it = m_processes.begin(); it != m_processes.end();) {
        std::vector<Entry> &entries = it->second;
        for (auto e = entries.begin(); e != entries.end();) {
            if (e->process->hasEnded()) {
                ServiceLog::info("WAIT_TIMEOUT != WaitForSingleObject((*itHdllst)->m_h, 1)");
                // The pair is cleared before the erase because the pid is read from the entry.
                setHolder(e->process->pid(), it->first, false);
                e = entries.erase(e);
            } else {
                ++e;
            }
        }
        if (entries.empty()) {
            ServiceLog::info("if (iter->second.empty())");
            ServiceLog::info("g_mpProcesses.erase" + ServiceLog::utf8(it->first));
            emptied.push_back(it->first);
            // map::erase returns the next iterator, so the loop goes on without advancing it
            // again.
            it = m_processes.erase(it);
        } else {
            ++it;
        }
    }
    return emptied;
}

std::vector<std::wstring> ClientTable::cameraIds() const
{
    std::vector<std::wstring> ids;
    for (const auto &item : m_processes)
        ids.push_back(item.first);
    return ids;
}

size_t ClientTable::entryCount(const std::wstring &cameraId) const
{
    const auto it = m_processes.find(cameraId);
    return it == m_processes.end() ? 0 : it->second.size();
}
