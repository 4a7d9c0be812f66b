/*
 * Turns a version-check request into query parameters and a host and runs it on one worker thread,
 * made on the first check and reused. The worker's four error signals pass straight to this
 * object's signals of the same name. Its finish signal goes through sltRequestReturn, which lets
 * only the version API's answer out as sglVersionCheckResult.
 */
#include "KsCtrlObject.h"

#include "KsUpwareThread.h"

#include <QDebug>

KsCtrlObject::KsCtrlObject(QObject *parent)
    : QObject(parent)
{ }

KsCtrlObject::~KsCtrlObject()
{
    // Ending the run's loop drops its request with its client; nobody is left to hear the answer.
    if (m_worker) {
        m_worker->quit();
        m_worker->wait();
    }
}

void KsCtrlObject::createWorker()
{
    // Connecting here rather than in upwares keeps one connection per signal, however many checks
    // run.
    m_worker = std::make_unique<KsUpwareThread>();
    KsUpwareThread *worker = m_worker.get();
    connect(worker, &KsUpwareThread::sglHttpRequestFinish, this, &KsCtrlObject::sltRequestReturn);
    connect(worker, &KsUpwareThread::sglHttpAuthenticateError, this, &KsCtrlObject::sglHttpAuthenticateError);
    connect(worker, &KsUpwareThread::sglHttpRequestError, this, &KsCtrlObject::sglHttpRequestError);
    connect(worker, &KsUpwareThread::sglHttpConnectError, this, &KsCtrlObject::sglHttpConnectError);
    connect(worker, &KsUpwareThread::sglhttptimeout, this, &KsCtrlObject::sglhttptimeout);
}

void KsCtrlObject::upwares(const QJsonObject &request)
{
    QStringMap params;
    // A missing key becomes an empty string and is still sent.
    params.insert(QStringLiteral("productmodel"), request.value(QLatin1String("productmodel")).toString());
    params.insert(QStringLiteral("buildversion"), request.value(QLatin1String("buildversion")).toString());
    const QString host = request.value(QLatin1String("host")).toString();
    qDebug() << "KsCtrlObject::upwares" << params << host;

    if (!m_worker)
        createWorker();
    // Blocks the calling thread until the earlier check's loop ends, because setParams may only be
    // called while the worker is idle.
    if (m_worker->isRunning())
        m_worker->wait();
    m_worker->setParams(params, host);
    // The time-out is copied at each start, so setTimeoutMs affects only later checks.
    m_worker->setTimeoutMs(m_timeoutMs);
    m_worker->start(QThread::InheritPriority);
}

// A mark of "php/api/firewares/upwarenew" passes the suffix test, while
// "myapi/firewares/upwarenew" passes neither test, because the suffix must begin with a slash.
void KsCtrlObject::sltRequestReturn(QString mark, QJsonObject jsonObj, QString requestUrl)
{
    Q_UNUSED(requestUrl)
    qDebug() << "KsCtrlObject sltRequestReturn";
    // A host given with a path of its own ("http://host/php/") puts that path before the API.
    if (mark == QLatin1String(KsUpwareThread::kVersionApi)
        || mark.endsWith(QLatin1Char('/') + QLatin1String(KsUpwareThread::kVersionApi)))
        handleVersions(jsonObj);
}

void KsCtrlObject::handleVersions(const QJsonObject &jsonObj)
{
    qDebug() << "KsCtrlObject handleVersions" << jsonObj;
    emit sglVersionCheckResult(jsonObj);
}
