#include "KsSignedTransport.h"

#include "KsLoginTimings.h"
#include "KsNetworkManagerHolder.h"
#include "QReplyTimeout.h"

#include <QDebug>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

KsSignedTransport::KsSignedTransport(const QString &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_oylaHost(host.contains(QLatin1String("//oyla.")))
    , m_holder(new KsNetworkManagerHolder(this))
{ }

KsSignedTransport::~KsSignedTransport()
{
    // Replies still running go with the managers below; none may report into this half-destroyed
    // object or its owner.
    for (QNetworkReply *reply : m_holder->findChildren<QNetworkReply *>())
        disconnect(reply, nullptr, this, nullptr);
}

QStringMap KsSignedTransport::signParams(const QStringMap &params) const
{
    if (!m_oylaHost)
        return signWithSessionKey(params, identity(), signingKey());
    // The sister-brand digest is over the raw values; they are encoded only on the wire.
    QStringMap signedParams = signOyla(params, signingKey(), signingKey());
    for (auto it = signedParams.begin(); it != signedParams.end(); ++it)
        it.value() = percentEncode(it.value());
    return signedParams;
}

int KsSignedTransport::managerCount() const
{
    return m_holder->findChildren<QNetworkAccessManager *>().size();
}

QString KsSignedTransport::httpGet(const QStringMap &params, const QString &api)
{
    return send(false, params, api);
}

QString KsSignedTransport::httpPost(const QStringMap &params, const QString &api)
{
    return send(true, params, api);
}

QNetworkAccessManager *KsSignedTransport::accessibleManager()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    if (m_holder->current()->networkAccessible() == QNetworkAccessManager::NotAccessible) {
        beforeInaccessibleReset();
        resetNetworkManager();
    }
    QT_WARNING_POP
    return m_holder->current();
}

QString KsSignedTransport::send(bool post, const QStringMap &params, const QString &api)
{
    const QStringMap signedParams = signParams(params);
    const QString url = post ? m_host + api : m_host + api + buildQuery(signedParams);
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setRawHeader("accept", "application/json");
    QNetworkAccessManager *manager = accessibleManager();
    QNetworkReply *reply = nullptr;
    if (post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply = manager->post(request, buildBody(signedParams));
    } else {
        reply = manager->get(request);
    }
    m_holder->track(reply);
    connect(reply, &QNetworkReply::errorOccurred, this,
        &KsSignedTransport::slotError);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { sltFinish(reply); });
    requestStarted(new QReplyTimeout(reply, KsLoginTimings::requestTimeoutMs()));
    return reply->url().toString();
}

void KsSignedTransport::sltFinish(QNetworkReply *reply)
{
    replyFinishing();
    // Nothing is locked while the outcome goes out: a receiver may run a nested event loop in
    // which the next reply of this transport finishes.
    m_holder->release(reply);
    reply->deleteLater();
    report(reply);
}

void KsSignedTransport::report(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString url = reply->url().toString();
    const QString api = reply->url().path(QUrl::FullyDecoded).mid(1);
    qDebug().noquote() << metaObject()->className() << "reply" << api << "status" << status << "error" << int(error);
    if (status == 200 && error == QNetworkReply::NoError) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &parseError);
        if (parseError.error != QJsonParseError::NoError)
            emit sglHttpRequestError(api, 0, url);
        else
            // An array or "{}" answers with an empty object; the handler then reports a failure.
            emit sglHttpRequestFinish(api, document.object(), url);
    } else if (status == 401) {
        emit sglHttpAuthenticateError();
    } else {
        emit sglHttpRequestError(api, int(error), url);
    }
    if (error == QNetworkReply::UnknownNetworkError)
        resetNetworkManager();
}

void KsSignedTransport::slotError(QNetworkReply::NetworkError code)
{
    // The outcome, and the manager reset of error 99, come with the reply's finished().
    Q_UNUSED(code)
}

void KsSignedTransport::resetNetworkManager()
{
    m_holder->reset();
}
