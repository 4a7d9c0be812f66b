/*
 * Each start performs one version request. setParams and setTimeoutMs store its inputs while the
 * thread is idle. run builds a client, relays its five outcome signals, sends the GET and spins an
 * event loop until one outcome asks it to exit. The worker can then be started again.
 */
#include "KsUpwareThread.h"

#include "KsCloudPhpInsideInterface.h"

#include <QDebug>

#include <memory>

KsUpwareThread::KsUpwareThread(QObject *parent)
    : QThread(parent)
{
    // Names the thread, which helps tell it apart in debuggers.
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
    // m_timeoutMs is read once per run, at its start.
    client->setTimeout(m_timeoutMs);
    connect(raw, &KsCloudPhpInsideInterface::sglHttpRequestFinish, this, &KsUpwareThread::sglHttpRequestFinish);
    connect(raw, &KsCloudPhpInsideInterface::sglHttpAuthenticateError, this, &KsUpwareThread::sglHttpAuthenticateError);
    connect(raw, &KsCloudPhpInsideInterface::sglHttpRequestError, this, &KsUpwareThread::sglHttpRequestError);
    connect(raw, &KsCloudPhpInsideInterface::sglHttpConnectError, this, &KsUpwareThread::sglHttpConnectError);
    connect(raw, &KsCloudPhpInsideInterface::sglhttptimeout, this, &KsUpwareThread::sglhttptimeout);

    // Every outcome ends the loop; the signals above are already queued to the caller by then.
    const auto done = [this] { exit(0); };
    // These connections follow the relays, so each outcome is forwarded before exit is asked; the
    // direct connection runs the lambda on this thread as the client emits.
    connect(raw, &KsCloudPhpInsideInterface::sglHttpRequestFinish, raw, done, Qt::DirectConnection);
    connect(raw, &KsCloudPhpInsideInterface::sglHttpAuthenticateError, raw, done, Qt::DirectConnection);
    connect(raw, &KsCloudPhpInsideInterface::sglHttpRequestError, raw, done, Qt::DirectConnection);
    connect(raw, &KsCloudPhpInsideInterface::sglHttpConnectError, raw, done, Qt::DirectConnection);
    connect(raw, &KsCloudPhpInsideInterface::sglhttptimeout, raw, done, Qt::DirectConnection);

    // KsCtrlObject matches the answer's mark against this same kVersionApi constant.
    client->httpGet(m_params, QLatin1String(kVersionApi), m_host);
    // Returns once an outcome calls exit, or when KsCtrlObject's destructor calls quit.
    exec();
}
