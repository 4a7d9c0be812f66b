#include "KsCurlJob.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct EasyRelease
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
struct ListRelease
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
struct FileClose
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};

// What the libcurl callbacks of one transfer share (all on the job's thread).
struct State
{
    const KsCurlJob::Request *request;
    const std::atomic<bool> *cancel;
    const KsCurlJob::Progress *progress;
    const KsCurlJob::Started *started;
    CURL *curl = nullptr;
    std::FILE *file = nullptr;
    std::string body;
    bool writeFailed = false;
    bool announced = false;
    std::int64_t bytes = 0; // moved so far, either way
    std::int64_t uploadSize = 0;
    Clock::time_point lastReport;
};

// Progress goes to the owner at most this often.
constexpr auto kReportEvery = std::chrono::milliseconds(50);

std::size_t readFile(char *buffer, std::size_t size, std::size_t count, void *user)
{
    auto *state = static_cast<State *>(user);
    if (state->cancel->load())
        return CURL_READFUNC_ABORT;
    const std::size_t got = std::fread(buffer, 1, size * count, state->file);
    state->bytes += std::int64_t(got);
    // Reported from the reads themselves: libcurl's progress callback would cost a third of
    // the upload's speed.
    const Clock::time_point now = Clock::now();
    if (got > 0 && now - state->lastReport >= kReportEvery) {
        state->lastReport = now;
        (*state->progress)(state->bytes, state->uploadSize);
    }
    return got;
}

std::size_t writeAnswer(char *data, std::size_t size, std::size_t count, void *user)
{
    auto *state = static_cast<State *>(user);
    const std::size_t length = size * count;
    if (state->cancel->load())
        return 0;
    const KsCurlJob::Request &request = *state->request;
    if (request.kind == KsCurlJob::Kind::GetFile) {
        long status = 0;
        curl_easy_getinfo(state->curl, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200)
            return 0; // an error page is not the file
        if (!state->announced) {
            state->announced = true;
            (*state->started)();
        }
        if (std::fwrite(data, 1, length, state->file) != length) {
            state->writeFailed = true;
            return 0;
        }
        state->bytes += std::int64_t(length);
        const Clock::time_point now = Clock::now();
        if (now - state->lastReport >= kReportEvery) {
            state->lastReport = now;
            curl_off_t total = 0;
            curl_easy_getinfo(state->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
            (*state->progress)(state->bytes, total > 0 ? std::int64_t(total) : 0);
        }
        return length;
    }
    const std::int64_t limit = request.kind == KsCurlJob::Kind::GetBytes ? request.maxBytes : 64 * 1024;
    if (std::int64_t(state->body.size() + length) > limit)
        return 0;
    state->body.append(data, length);
    return length;
}

} // namespace

int KsCurlJob::openSocket(void *user, int, curl_sockaddr *address)
{
    auto *job = static_cast<KsCurlJob *>(user);
    const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    std::lock_guard<std::mutex> lock(job->m_socketMutex);
    job->m_sockets.push_back(fd);
    return fd;
}

int KsCurlJob::closeSocket(void *user, int fd)
{
    auto *job = static_cast<KsCurlJob *>(user);
    std::lock_guard<std::mutex> lock(job->m_socketMutex);
    job->m_sockets.erase(std::remove(job->m_sockets.begin(), job->m_sockets.end(), int(fd)), job->m_sockets.end());
    return ::close(fd);
}

void KsCurlJob::initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

KsCurlJob::KsCurlJob(Request request, Progress progress, Started started, Done done)
    : m_request(std::move(request))
    , m_progress(std::move(progress))
    , m_started(std::move(started))
    , m_done(std::move(done))
{
    initLibrary();
    m_thread = std::thread([this] {
        pthread_setname_np(pthread_self(), "KsTransfer");
        run();
    });
}

KsCurlJob::~KsCurlJob()
{
    m_cancel = true;
    {
        // A transfer waiting on its socket (a server that neither reads nor answers) wakes at
        // once: its socket is shut down under it, and libcurl ends with an error.
        std::lock_guard<std::mutex> lock(m_socketMutex);
        for (int fd : m_sockets)
            ::shutdown(fd, SHUT_RDWR);
    }
    if (m_thread.joinable())
        m_thread.join();
}

void KsCurlJob::run()
{
    Outcome outcome;
    std::unique_ptr<CURL, EasyRelease> curl(curl_easy_init());
    const QByteArray path = QFile::encodeName(m_request.path);
    std::unique_ptr<std::FILE, FileClose> file;
    if (m_request.kind == Kind::PutFile)
        file.reset(std::fopen(path.constData(), "rb"));
    else if (m_request.kind == Kind::GetFile)
        file.reset(std::fopen(path.constData(), "wb"));
    if (!curl || (m_request.kind != Kind::GetBytes && !file)) {
        if (!m_cancel)
            m_done(outcome);
        return;
    }
    State state;
    state.request = &m_request;
    state.cancel = &m_cancel;
    state.progress = &m_progress;
    state.started = &m_started;
    state.curl = curl.get();
    state.file = file.get();

    const QByteArray url = m_request.url.toUtf8();
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The machine's own services are never reached through a proxy.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeAnswer);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &state);
    // No progress callback (it costs an upload a third of its speed): the read and write
    // callbacks see a cancel, libcurl's low-speed limit a stall, in whole seconds.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(std::max(1, (m_request.stallMs + 999) / 1000)));
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &KsCurlJob::openSocket);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, &KsCurlJob::closeSocket);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(m_request.stallMs));
    std::unique_ptr<curl_slist, ListRelease> headers;
    if (m_request.kind == Kind::PutFile) {
        std::fseek(file.get(), 0, SEEK_END);
        const curl_off_t size = ftello(file.get());
        std::fseek(file.get(), 0, SEEK_SET);
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, readFile);
        curl_easy_setopt(c, CURLOPT_READDATA, &state);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, size);
        state.uploadSize = std::int64_t(size);
        // Large pieces: a streamed file goes out at the speed of the link, not of small reads.
        curl_easy_setopt(c, CURLOPT_UPLOAD_BUFFERSIZE, 2L * 1024 * 1024);
        curl_slist *list = curl_slist_append(nullptr, "Content-Type: application/octet-stream");
        list = curl_slist_append(list, "Expect:"); // no wait for a 100 the server never sends
        headers.reset(list);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    }
    const CURLcode code = curl_easy_perform(c);
    outcome.stalled = code == CURLE_OPERATION_TIMEDOUT;
    outcome.code = int(code);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &outcome.status);
    if (m_request.kind == Kind::GetFile && code == CURLE_OK && outcome.status == 200) {
        if (!state.announced) {
            state.announced = true; // an empty file: its start comes with its end
            m_started();
        }
        m_progress(state.bytes, state.bytes); // the last report, past the throttle
    }
    if (m_request.kind == Kind::PutFile && code == CURLE_OK && outcome.status == 200)
        m_progress(state.bytes, state.uploadSize);
    bool flushed = true;
    if (m_request.kind == Kind::GetFile)
        flushed = std::fflush(file.get()) == 0;
    file.reset();
    outcome.ok = code == CURLE_OK && outcome.status == 200 && !state.writeFailed && flushed;
    outcome.body = std::move(state.body);
    if (!m_cancel)
        m_done(std::move(outcome));
}
