#include "KsUploadFileByPost.h"

#include <QDebug>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

// Each reply carries the upload it belongs to, so that overlapping uploads report their own.
const char kUploadProperty[] = "ksUploadObject";

bool isWebAddress(const QUrl &url)
{
    // Qt's PUT to a "file:" URL would write a local file: the address comes from a cloud answer.
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

} // namespace

KsUploadFileByPost::KsUploadFileByPost(QObject *parent)
    : QObject(parent)
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    connect(m_network.get(), &QNetworkAccessManager::finished, this, &KsUploadFileByPost::replyFinished);
}

KsUploadFileByPost::~KsUploadFileByPost() = default;

void KsUploadFileByPost::uploadFile(QJsonObject upload)
{
    m_info = upload;
    const QString serverAddress = upload.value("serverAddress").toString();
    const QString filePath = upload.value("filePath").toString();
    if (serverAddress.isEmpty() || filePath.isEmpty())
        return;

    const QUrl url(serverAddress);
    if (!isWebAddress(url)) {
        refuse(upload, "not an http or https address");
        return;
    }
    auto body = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    auto *file = new QFile(filePath, body.get()); // owned by the body
    if (!file->open(QIODevice::ReadOnly)) {
        refuse(upload, "the file does not open");
        return;
    }

    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
    part.setHeader(
        QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data;name=\"file\";filename=\"1.png\""));
    part.setRawHeader("Content-Length", QByteArray::number(file->size()));
    part.setBodyDevice(file);
    body->append(part);

    QNetworkRequest request(url);
    request.setHeader(
        QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data;boundary=") + body->boundary());
    // Content-Length is the whole body's: Qt takes it from the body's own size.
    QNetworkReply *reply = m_network->put(request, body.get());
    reply->setProperty(kUploadProperty, QVariant(upload));
    body.release()->setParent(reply); // the body and its file live as long as the reply
}

void KsUploadFileByPost::refuse(const QJsonObject &upload, const char *why)
{
    qDebug() << "KsUploadFileByPost::uploadFile" << why;
    // Reported from the event loop, as an upload that was sent would be.
    QTimer::singleShot(0, this, [this, upload] { emit signalUploadFinished(-1, upload); });
}

void KsUploadFileByPost::replyFinished(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject upload = reply->property(kUploadProperty).toJsonObject();
    if (status == 200 && reply->error() == QNetworkReply::NoError) {
        reply->readAll(); // the answer is not interpreted
        emit signalUploadFinished(0, upload);
    } else {
        emit signalUploadFinished(-1, upload);
    }
    reply->deleteLater();
}
