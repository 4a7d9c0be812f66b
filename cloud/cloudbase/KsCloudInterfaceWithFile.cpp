/*
 * Sends signed fields and files as one multipart form-data POST. Each signed field becomes a text
 * part, and each file becomes a part streaming from an opened QFile parented to the body. The body
 * is then parented to the reply, and the reply's time-out timer restarts on each upload progress.
 * A file that cannot be opened stops the request before anything is sent, and the failure is
 * reported through the error signals after a queued hop.
 */
#include "KsCloudInterfaceWithFile.h"

#include "KsCloudKeys.h"
#include "KsVersionIni.h"
#include "QHttpTimer.h"

#include <QCoreApplication>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QUrl>

KsCloudInterfaceWithFile::KsCloudInterfaceWithFile(QObject *parent)
    : KsCloudRestClient(getHostFromVersionIni(QStringLiteral("cloudHost")), Options(), nullptr, parent)
    , m_clientId(QStringLiteral("pcclient"))
    , m_clientKey(KsCloudKeys::commonKey())
{ }

QStringMap KsCloudInterfaceWithFile::getSignParams(const QStringMap &params) const
{
    return signWithSessionKey(params, m_clientId, m_clientKey);
}

QString KsCloudInterfaceWithFile::httpPostWithFile(
    const QStringMap &params, const QStringMap &files, const QString &api)
{
    return httpPostWithFile(params, files, api, QString());
}

// Returns the URL built from the base for host and api, whether or not the upload could start; the
// host-less overload passes an empty host, which baseFor turns into the client's own base.
QString KsCloudInterfaceWithFile::httpPostWithFile(
    const QStringMap &params, const QStringMap &files, const QString &api, const QString &host)
{
    const QUrl url(baseFor(host) + api, QUrl::TolerantMode);
    httpPostWithFileExecute(params, files, api, url);
    return url.toString();
}

// E.g. the name a"b becomes "a%22b" with its surrounding quotes; every other character passes
// unchanged, so a name can neither close the quoted value early nor end the header line.
QString KsCloudInterfaceWithFile::quotedName(const QString &name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("%22"));
    escaped.replace(QLatin1Char('\r'), QLatin1String("%0D"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("%0A"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QHttpMultiPart *KsCloudInterfaceWithFile::getMultiPart(
    const QStringMap &params, const QStringMap &files, QString *missingFile) const
{
    // Held by unique_ptr so that an early return on an unopenable file deletes the body together
    // with the files already parented to it.
    auto multiPart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    // The fields come from getSignParams, so the body carries the signed set rather than params as
    // given.
    const QStringMap signedParams = getSignParams(params);
    for (auto it = signedParams.constBegin(); it != signedParams.constEnd(); ++it) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain"));
        part.setHeader(
            QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=") + quotedName(it.key()));
        part.setBody(it.value().toUtf8());
        multiPart->append(part);
    }
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        // The file belongs to this upload's body, which belongs to its reply.
        auto *file = new QFile(it.value(), multiPart.get());
        // The first file that cannot be opened ends the build and its path is written out, so
        // missingFile must be non-null; later files are not tried.
        if (!file->open(QIODevice::ReadOnly)) {
            *missingFile = it.value();
            return nullptr;
        }
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=") + quotedName(it.key()) + QStringLiteral("; filename=")
                + quotedName(file->fileName()));
        part.setBodyDevice(file);
        multiPart->append(part);
    }
    return multiPart.release();
}

void KsCloudInterfaceWithFile::httpPostWithFileExecute(
    const QStringMap &params, const QStringMap &files, const QString &api, const QUrl &url)
{
    QString missingFile;
    // The body stays owned here until post has returned, then passes to the reply through
    // setParent, so it lives as long as the reply that reads it.
    std::unique_ptr<QHttpMultiPart> multiPart(getMultiPart(params, files, &missingFile));
    if (!multiPart)
        return reportMissingFile(params, api, missingFile);
    QNetworkRequest request(url);
    request.setRawHeader("accept", "application/json");
    request.setAttribute(QNetworkRequest::SynchronousRequestAttribute, false);
    QNetworkReply *reply = managerFor(QNetworkAccessManager::PostOperation)->post(request, multiPart.get());
    multiPart.release()->setParent(reply);
    QHttpTimer *timer = watch(reply, params, api);
    // The time-out counts from the last progress of the upload, not from its start.
    connect(reply, &QNetworkReply::uploadProgress, timer, [timer] { timer->start(); });
}

void KsCloudInterfaceWithFile::reportMissingFile(const QStringMap &params, const QString &api, const QString &path)
{
    // Queued: the caller hears of it after postWithFile has returned, as of any other outcome.
    QMetaObject::invokeMethod(
        this,
        [this, params, api, path] {
            // Reported as ContentNotFoundError: the first signal carries the path as its message,
            // the second the translated generic error text.
            const int code = int(QNetworkReply::ContentNotFoundError);
            emit sglHttpRequestError(api, code, path);
            emit sglHttpRequestErrorWithInfo(
                params, api, code, QCoreApplication::translate("QObject", "ID_HTTP_ERROR"));
        },
        Qt::QueuedConnection);
}
