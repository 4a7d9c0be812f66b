#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One HTTP transfer over libcurl on a thread of its own ("KsTransfer"): a PUT streamed from a
// file, a GET streamed into a file, or a GET into memory up to a limit. The callbacks run on
// that thread; the owner hands them over to its own. The destructor cancels and joins.
class KsCurlJob
{
public:
    enum class Kind { PutFile, GetFile, GetBytes };

    struct Outcome
    {
        bool ok = false; // transport fine and HTTP 200 (and, for files, every byte written)
        long status = 0;
        int code = 0; // libcurl's result
        bool stalled = false; // no progress for the stall time
        std::string body; // the answer of a PUT, the bytes of a GetBytes
    };
    // Bytes so far and in all (0 when unknown). Throttled by libcurl.
    using Progress = std::function<void(std::int64_t now, std::int64_t total)>;
    using Started = std::function<void()>; // GetFile: the first byte of a 200 answer arrived
    using Done = std::function<void(Outcome)>;

    struct Request
    {
        Kind kind = Kind::GetBytes;
        QString url;
        QString path; // the file read (PutFile) or written (GetFile)
        std::int64_t maxBytes = 0; // GetBytes: a larger answer fails
        int stallMs = 30000;
    };

    KsCurlJob(Request request, Progress progress, Started started, Done done);
    ~KsCurlJob();
    KsCurlJob(const KsCurlJob &) = delete;
    KsCurlJob &operator=(const KsCurlJob &) = delete;

    // libcurl's global set-up, once per process, from one thread before any job.
    static void initLibrary();

private:
    void run();
    // libcurl's socket hooks: the job knows its open sockets, to shut them down on cancel.
    static int openSocket(void *user, int purpose, struct curl_sockaddr *address);
    static int closeSocket(void *user, int fd);

    Request m_request;
    Progress m_progress;
    Started m_started;
    Done m_done;
    std::atomic<bool> m_cancel { false };
    std::mutex m_socketMutex;
    std::vector<int> m_sockets;
    std::thread m_thread;
};
