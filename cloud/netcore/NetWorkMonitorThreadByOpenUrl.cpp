#include "NetWorkMonitorThreadByOpenUrl.h"

#include "KsNetcoreSettings.h"

#include <QDebug>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

const char *const kAgent = "SP_InetStatus/1.0";
// A site that does not accept a connection within this is as good as unreachable.
const long kConnectTimeoutMs = 5000;
// A site that accepted but sends no answer head within this does not count.
const long kTotalTimeoutMs = 10000;

struct CurlDeleter
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};

bool curlReady()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK; });
    return ready;
}

// Non-zero aborts the transfer: a monitor going away must not wait for a slow site.
int abortWhenInterrupted(void *, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return QThread::currentThread()->isInterruptionRequested() ? 1 : 0;
}

bool opens(const QString &site)
{
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle)
        return false;
    const QByteArray url = site.toUtf8();
    CURL *curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kAgent);
    // The answer head is enough: the body is never asked for.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kTotalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenInterrupted);
    curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status > 0;
}

} // namespace

bool checkInternetByUrl()
{
    if (!curlReady()) {
        qDebug() << "checkInternetByUrl"
                 << "libcurl could not start";
        return false;
    }
    const QStringList sites = KsNetcoreSettings::openUrlSites();
    for (const QString &site : sites) {
        if (QThread::currentThread()->isInterruptionRequested())
            return false;
        if (opens(site))
            return true;
    }
    return false;
}

NetWorkMonitorThreadByOpenUrl::NetWorkMonitorThreadByOpenUrl(QObject *parent)
    : QThread(parent)
{
    setObjectName(QStringLiteral("netcore-openurl"));
}

void NetWorkMonitorThreadByOpenUrl::run()
{
    emit resultReady(checkInternetByUrl(), m_label);
}
