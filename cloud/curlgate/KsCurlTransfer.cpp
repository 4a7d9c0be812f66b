/*
 * GET and POST both go through perform. It makes sure libcurl's global state exists and takes a
 * new easy handle, which unique_ptr with EasyCleanup frees on every return. The answer streams
 * into result.body through writeToString, and the time-out is read afresh on each call. Only a
 * completed transfer gets an HTTP status.
 */
#include "KsCurlTransfer.h"

#include "KsCurlHelpers.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

constexpr long kDefaultTimeoutMs = 30000;

bool globalInit()
{
    // A failed initialisation is kept, so every later request in the process gets started ==
    // false.
    static std::once_flag once;
    static bool ready = false;
    // Left set up until the process ends: cleaning up while another thread may still
    // transfer is what libcurl forbids.
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK; });
    return ready;
}

struct EasyCleanup
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};

} // namespace

KsCurlResult KsCurlTransfer::get(const QString &url)
{
    return perform(url, nullptr);
}

KsCurlResult KsCurlTransfer::post(const QString &url, const QByteArray &body)
{
    return perform(url, &body);
}

long KsCurlTransfer::timeoutMs()
{
    bool ok = false;
    const long value = qEnvironmentVariable("TAVO_CURLGATE_TIMEOUT_MS").toLong(&ok);
    // E.g. "5000" gives 5000 ms, while unset, "0", "-1" or "abc" give 30000.
    return ok && value > 0 ? value : kDefaultTimeoutMs;
}

KsCurlResult KsCurlTransfer::perform(const QString &url, const QByteArray *body)
{
    KsCurlResult result;
    if (!globalInit())
        return result;
    const std::unique_ptr<CURL, EasyCleanup> handle(curl_easy_init());
    if (!handle)
        return result;
    result.started = true;
    const QByteArray urlBytes = url.toUtf8();
    const long timeout = timeoutMs();
    curl_easy_setopt(handle.get(), CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &writeToString);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &result.body);
    // Time-outs through signals would interrupt other threads of the host program.
    curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_CONNECTTIMEOUT_MS, timeout);
    curl_easy_setopt(handle.get(), CURLOPT_TIMEOUT_MS, timeout);
    if (body) {
        // The explicit size lets zero bytes in the body through. libcurl does not copy POSTFIELDS,
        // and body lives until perform returns.
        curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
        curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDS, body->constData());
    }
    result.code = curl_easy_perform(handle.get());
    // An HTTP error answer such as 404 still ends with CURLE_OK, so its status is read here and
    // judged by the clients.
    if (result.code == CURLE_OK)
        curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &result.status);
    return result;
}
