/*
 * Runs blocking HTTP POST and GET requests, each through a fresh libcurl easy handle. Each call
 * first splits the URL with crackUrl and rebuilds it with an explicit port. setCommonOptions then
 * applies the shared protocol, redirect, certificate, timeout and stall settings, and points
 * libcurl at the response string and at a Progress record on the caller's stack. A POST also gets
 * headers built from its content-type text, plus its body. After curl_easy_perform, a received
 * status line counts as an answer; otherwise the libcurl error is mapped to a small code and
 * printed.
 */
#include "HttpCall.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace {

const char *const kAgent = "Brenu Device Controler/1.0";
const char *const kPostName = "HttpCall::doSynPost";

// Five seconds per phase: long enough for a face picture over a slow school line, short
// enough that a login page does not hang on a silent server.
std::atomic<long> g_connectMs { 5000 };
std::atomic<long> g_stallMs { 5000 };

struct EasyDeleter
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
struct SlistDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
struct UrlDeleter
{
    void operator()(CURLU *url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter
{
    void operator()(char *text) const { curl_free(text); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

// curl_global_init has to run before other libcurl use; call_once makes the first caller, on
// whatever thread, run it exactly once.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lower-cases ASCII letters only; every other byte, non-ASCII included, passes through unchanged.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return text;
}

// Copies one URL part into out and frees libcurl's copy. Returns false when the part is absent,
// e.g. CURLUPART_QUERY on a URL without a query.
bool urlPart(CURLU *url, CURLUPart part, unsigned flags, std::string &out)
{
    char *raw = nullptr;
    if (curl_url_get(url, part, &raw, flags) != CURLUE_OK)
        return false;
    CurlText text(raw);
    out = text.get();
    return true;
}

// Appends each chunk to the std::string given as WRITEDATA and reports the whole chunk as taken;
// returning less would make libcurl abort the transfer.
size_t appendBody(char *data, size_t size, size_t count, void *target)
{
    static_cast<std::string *>(target)->append(data, size * count);
    return size * count;
}

// Ends a transfer that has moved no byte for the stall bound; libcurl's own low-speed limit
// counts in whole seconds only.
struct Progress
{
    std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
    curl_off_t lastBytes = 0;
    long stallMs = 5000;
};

// Any change in the sum of downloaded and uploaded bytes restarts the idle clock. Once the idle
// time exceeds stallMs, the nonzero return makes libcurl abort the transfer. With stallMs 5000, a
// transfer stuck at 1200 bytes from t=2.0 s ends at the first call after t=7.0 s.
int onProgress(void *target, curl_off_t, curl_off_t dlNow, curl_off_t, curl_off_t ulNow)
{
    auto *progress = static_cast<Progress *>(target);
    const auto now = std::chrono::steady_clock::now();
    const curl_off_t bytes = dlNow + ulNow;
    if (bytes != progress->lastBytes) {
        progress->lastBytes = bytes;
        progress->lastMove = now;
        return 0;
    }
    const auto idleMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - progress->lastMove).count();
    return idleMs > progress->stallMs ? 1 : 0;
}

struct Target
{
    std::string scheme; // "http" or "https", lower case
    std::string address; // what curl is asked for
};

bool makeTarget(const std::string &url, bool withQuery, Target &target)
{
    std::string scheme, host, path, extra;
    int port = 0;
    if (!HttpCall::crackUrl(url, scheme, host, port, path, extra))
        return false;
    target.scheme = scheme;
    target.address = scheme + "://" + host + ":" + std::to_string(port) + path + (withQuery ? extra : std::string());
    return true;
}

// Both operations share the connection settings; the bounds apply to the GET too, since
// callers fetch from the GUI thread and a silent server would block them for ever.
bool setCommonOptions(CURL *curl, const Target &target, std::string &response, Progress &progress)
{
    // A CA bundle named in the environment replaces libcurl's default only when the variable is
    // set and non-empty.
    const char *caFile = std::getenv("TAVO_CA_FILE");
    const bool secure = target.scheme == "https";
    bool ok = curl_easy_setopt(curl, CURLOPT_URL, target.address.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // A transfer that starts on https may be redirected only to https, so a redirect cannot fall
    // back to plain http; an http start may go to either.
    ok = ok && curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_USERAGENT, kAgent) == CURLE_OK;
    // NOSIGNAL keeps libcurl from using signals for its timeouts, which calls made from several
    // threads require.
    ok = ok && curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (caFile && *caFile)
        ok = ok && curl_easy_setopt(curl, CURLOPT_CAINFO, caFile) == CURLE_OK;
    // Both bounds are read here, once per call, so a setBoundsMs during a transfer affects only
    // later calls.
    ok = ok && curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, g_connectMs.load()) == CURLE_OK;
    progress.stallMs = g_stallMs.load();
    ok = ok && curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress) == CURLE_OK;
    // libcurl keeps only the addresses of progress and response, so both must outlive
    // curl_easy_perform; the callers keep them in their own stack frames.
    ok = ok && curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &progress) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response) == CURLE_OK;
    return ok;
}

// curl_slist_append returns the head of the list, which is the same pointer once the list is
// non-empty. release comes first so that reset does not free the list it is handed back. On
// failure the old list stays owned and intact.
bool appendHeader(HeaderList &list, const std::string &line)
{
    curl_slist *grown = curl_slist_append(list.get(), line.c_str());
    if (!grown)
        return false;
    list.release();
    list.reset(grown);
    return true;
}

// A line with nothing after its colon would make libcurl drop the header; its "name;" form
// sends the header with an empty value.
std::string curlHeaderLine(const std::string &line)
{
    // E.g. "X-A:" and "X-A:   " both become "X-A;", while "X-A: v" is kept unchanged.
    const auto colon = line.find(':');
    if (colon != std::string::npos && line.find_first_not_of(' ', colon + 1) == std::string::npos)
        return line.substr(0, colon) + ";";
    return line;
}

bool buildHeaders(const std::string &contentType, HeaderList &list)
{
    // No "Expect: 100-continue" round trip before the body.
    if (!appendHeader(list, "Expect:"))
        return false;
    // A bare "Content-Type:" removes libcurl's default POST content type instead of sending a
    // value.
    if (contentType.empty()) {
        std::printf("[%s] WinHttpSendrequest contenttype.empty()\n", kPostName);
        return appendHeader(list, "Content-Type:");
    }
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    // Splits on "\r\n" and drops empty pieces, so "application/json\r\nX-A:1\r\n" gives two lines.
    // The loop ends when no separator is left, which includes start == size after a trailing
    // separator.
    while (start <= contentType.size()) {
        const auto end = contentType.find("\r\n", start);
        const std::string line = contentType.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty())
            lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    if (lines.empty())
        return appendHeader(list, "Content-Type:");
    // Only the first line gets the "Content-Type: " prefix; later lines go out as header lines of
    // their own.
    if (!appendHeader(list, "Content-Type: " + lines.front()))
        return false;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (!appendHeader(list, curlHeaderLine(lines[i])))
            return false;
    }
    return true;
}

// A positive response code means a status line arrived, so the transfer counts as answered even if
// it was cut short later. The code is copied out for the caller in either case.
bool answerArrived(CURL *curl, long *httpStatus)
{
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (httpStatus)
        *httpStatus = status;
    return status > 0;
}

// Maps a failed libcurl result to the POST codes. A timeout with no completed connection counts as
// a connect failure (2), and a timeout after connecting as no answer (6). A stall abort from
// onProgress falls to the default, 6.
int failureCode(CURL *curl, CURLcode rc)
{
    switch (rc) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return 1;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return 2;
    case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t connectUs = 0;
        curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectUs);
        return connectUs == 0 ? 2 : 6;
    }
    case CURLE_SEND_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_USE_SSL_FAILED:
        return 5;
    default:
        return 6;
    }
}

// Only codes 2 to 6 have a message; every other code prints nothing.
const char *failureText(int code)
{
    switch (code) {
    case 2:
        return "WinHttpconnect error";
    case 3:
        return "WinHttprequest error";
    case 4:
        return "WinHttpoption error";
    case 5:
        return "WinHttpSendrequest error";
    case 6:
        return "WinHttpreciveresponse error";
    default:
        return nullptr;
    }
}

int reportPost(int code)
{
    if (const char *text = failureText(code))
        std::printf("[%s] %s\n", kPostName, text);
    return code;
}

} // namespace

void HttpCall::setBoundsMs(long connectMs, long stallMs)
{
    g_connectMs = connectMs;
    g_stallMs = stallMs;
}

// initCurlOnce must come before curl_url, since crackUrl can be the first libcurl use.
// CURLU_DEFAULT_PORT fills in the scheme's port when the URL names none, e.g. 443 for https.
bool HttpCall::crackUrl(
    const std::string &url, std::string &scheme, std::string &host, int &port, std::string &path, std::string &extra)
{
    initCurlOnce();
    UrlHandle handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return false;
    std::string portText;
    if (!urlPart(handle.get(), CURLUPART_SCHEME, 0, scheme) || !urlPart(handle.get(), CURLUPART_HOST, 0, host)
        || !urlPart(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT, portText)
        || !urlPart(handle.get(), CURLUPART_PATH, 0, path))
        return false;
    // "HTTPS" is the secure scheme too, whatever its case.
    scheme = lowered(scheme);
    if (scheme != "http" && scheme != "https")
        return false;
    std::string query;
    extra = urlPart(handle.get(), CURLUPART_QUERY, 0, query) ? "?" + query : std::string();
    port = std::atoi(portText.c_str());
    if (path.empty())
        path = "/";
    // A port text that does not parse as a number gives 0, and so false.
    return port > 0;
}

int HttpCall::doSynPost(const std::string &url, const std::string &contentType, const std::string &body,
    std::string &response, long *httpStatus)
{
    // The status is reset before any early return, so a failure never leaves an older value
    // behind.
    if (httpStatus)
        *httpStatus = 0;
    Target target;
    // A URL that does not crack returns 1 without printing; only codes from handle creation on are
    // reported.
    if (!makeTarget(url, false, target))
        return 1;
    response.clear();
    EasyHandle curl(curl_easy_init());
    if (!curl)
        return reportPost(3);
    Progress progress;
    HeaderList headers;
    bool ok = setCommonOptions(curl.get(), target, response, progress);
    ok = ok && buildHeaders(contentType, headers);
    // The list stays owned by headers until this function returns, after curl_easy_perform, since
    // libcurl keeps only its address.
    ok = ok && curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl.get(), CURLOPT_POST, 1L) == CURLE_OK;
    ok = ok
        && curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) == CURLE_OK;
    // Because POSTFIELDSIZE_LARGE is set, the body may contain zero bytes. libcurl reads
    // body.data() during perform without copying it.
    ok = ok && curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.data()) == CURLE_OK;
    if (!ok)
        return reportPost(4);
    const CURLcode rc = curl_easy_perform(curl.get());
    // However reading ended, an answer that began to arrive counts as received.
    if (answerArrived(curl.get(), httpStatus))
        return 0;
    return reportPost(failureCode(curl.get(), rc));
}

int HttpCall::doSynPostJson(const std::string &url, const std::string &body, std::string &response)
{
    return doSynPost(url, "application/json", body, response);
}

// Returns 1 or 0 instead of the POST codes. Every setup failure gives 0 silently, a failed
// transfer prints the raw libcurl code, and the second argument is ignored.
int HttpCall::doSynGet(const std::string &url, const std::string &, std::string &response, long *httpStatus)
{
    if (httpStatus)
        *httpStatus = 0;
    Target target;
    if (!makeTarget(url, true, target))
        return 0;
    response.clear();
    EasyHandle curl(curl_easy_init());
    if (!curl)
        return 0;
    Progress progress;
    HeaderList headers;
    bool ok = setCommonOptions(curl.get(), target, response, progress);
    ok = ok && curl_easy_setopt(curl.get(), CURLOPT_HTTPGET, 1L) == CURLE_OK;
    if (!ok)
        return 0;
    const CURLcode rc = curl_easy_perform(curl.get());
    if (answerArrived(curl.get(), httpStatus))
        return 1;
    std::printf("Error %d has occurred.\n", static_cast<int>(rc));
    return 0;
}
