#include "KsUpwareThread.h"

#include "KsCloudPhpInsideInterface.h"

#include <QDebug>

#include <memory>

namespace {

const char *const kVersionApi = "api/firewares/upwarenew";

} // namespace

KsUpwareThread::KsUpwareThread(QObject *parent)
    : QThread(parent)
{
    setObjectName(QStringLiteral("netcore-upware"));
}

void KsUpwareThread::setParams(const QStringMap &params, const QString &host)
{
    m_params = params;
    m_host = host;
}

void KsUpwareThread::run()
{
    qDebug() << "----------thread run";
    // The client lives on this thread and goes with this run.
    auto client = std::make_unique<KsCloudPhpInsideInterface>();
    KsCloudPhpInsideInterface *raw = client.get();
    client->setTimeout(m_timeoutMs);
    connect(raw, &KsCloudRestClient::sglHttpRequestFinish, this, &KsUpwareThread::sglHttpRequestFinish);
    connect(raw, &KsCloudRestClient::sglHttpAuthenticateError, this, &KsUpwareThread::sglHttpAuthenticateError);
    connect(raw, &KsCloudRestClient::sglHttpRequestError, this, &KsUpwareThread::sglHttpRequestError);
    connect(raw, &KsCloudRestClient::sglHttpConnectError, this, &KsUpwareThread::sglHttpConnectError);
    connect(raw, &KsCloudRestClient::sglhttptimeout, this, &KsUpwareThread::sglhttptimeout);

    // Every outcome ends the loop; the signals above are already queued to the caller by then.
    const auto done = [this] { exit(0); };
    connect(raw, &KsCloudRestClient::sglHttpRequestFinish, raw, done, Qt::DirectConnection);
    connect(raw, &KsCloudRestClient::sglHttpAuthenticateError, raw, done, Qt::DirectConnection);
    connect(raw, &KsCloudRestClient::sglHttpRequestError, raw, done, Qt::DirectConnection);
    connect(raw, &KsCloudRestClient::sglHttpConnectError, raw, done, Qt::DirectConnection);
    connect(raw, &KsCloudRestClient::sglhttptimeout, raw, done, Qt::DirectConnection);

    client->httpGet(m_params, QLatin1String(kVersionApi), m_host);
    exec();
}
