#include "KsTransferManager.h"

#include "KsCloudKeys.h"
#include "KsCloudSign.h"
#include "KsVersionIni.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

enum Kind { Upload, Download, Avatar };

struct ReplyRelease
{
    void operator()(QNetworkReply *reply) const
    {
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    }
};

bool isWebUrl(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

QString partPath(const QString &dest)
{
    return dest + QStringLiteral(".part");
}

} // namespace

struct KsTransferManager::Transfer
{
    Kind kind = Upload;
    QJsonObject request;
    std::unique_ptr<QFile> file;
    // After the file: released first, the reply stops reading or writing it before it goes.
    std::unique_ptr<QNetworkReply, ReplyRelease> reply;
    QByteArray data; // avatar bytes
    QTimer stall;
    bool stalled = false;
    bool started = false; // download: its start was reported
    bool writeFailed = false;
    int lastPercent = -1;
};

KsTransferManager::KsTransferManager(QObject *parent)
    : QObject(parent)
{ }

KsTransferManager::~KsTransferManager()
{
    // Replies first: their release aborts them while the files they read or write still exist.
    for (auto &entry : m_transfers)
        entry.second->reply.reset();
}

KsTransferManager::Transfer *KsTransferManager::track(QNetworkReply *reply, std::unique_ptr<Transfer> transfer)
{
    Transfer *raw = transfer.get();
    raw->reply.reset(reply);
    raw->stall.setSingleShot(true);
    connect(&raw->stall, &QTimer::timeout, this, [this, raw] {
        qWarning() << "KsTransferManager: no progress for" << m_stallMs << "ms, transfer failed";
        raw->stalled = true;
        raw->reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, raw] { onFinished(raw); });
    m_transfers.emplace(raw, std::move(transfer));
    armStall(raw);
    return raw;
}

void KsTransferManager::armStall(Transfer *transfer)
{
    transfer->stall.start(m_stallMs);
}

void KsTransferManager::addUpload(QJsonObject request)
{
    const QString localPath = request.value("localPath").toString();
    auto transfer = std::make_unique<Transfer>();
    transfer->kind = Upload;
    transfer->request = request;
    transfer->file = std::make_unique<QFile>(localPath);
    const QString host = getHostFromVersionIni(QStringLiteral("cloudHost"));
    if (host.isEmpty() || !transfer->file->open(QIODevice::ReadOnly)) {
        qWarning() << "KsTransferManager::addUpload" << (host.isEmpty() ? "no cloud host" : "cannot read") << localPath;
        // One report, from the event loop like every other.
        QTimer::singleShot(0, this, [this, request] {
            emit signalUploadFinished(1,
                QJsonObject { { "index", request.value("index") }, { "remotePath", request.value("remotePath") },
                    { "localPath", request.value("localPath") } });
        });
        return;
    }
    const qint64 size = transfer->file->size();
    const QStringMap params = signWithSessionKey(
        {
            { "bucket", request.value("bucketName").toString() },
            { "remote_path", request.value("remotePath").toString() },
            { "replace", request.value("replace").toBool() ? "1" : "0" },
            { "file_size", QString::number(size) },
        },
        QStringLiteral("pcclient"), KsCloudKeys::commonKey());
    QNetworkRequest http(QUrl(host + QStringLiteral("api/pan/upload") + buildQuery(params)));
    http.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    http.setHeader(QNetworkRequest::ContentLengthHeader, size);
    QNetworkReply *reply = m_network.put(http, transfer->file.get());
    Transfer *raw = track(reply, std::move(transfer));
    connect(reply, &QNetworkReply::uploadProgress, this, [this, raw](qint64, qint64) { armStall(raw); });
}

void KsTransferManager::cancelUpload(QString localPath, QString remotePath, QString bucketName)
{
    for (auto it = m_transfers.begin(); it != m_transfers.end(); ++it) {
        const QJsonObject &r = it->second->request;
        if (it->second->kind == Upload && r.value("localPath").toString() == localPath
            && r.value("remotePath").toString() == remotePath && r.value("bucketName").toString() == bucketName) {
            m_transfers.erase(it); // releases the reply unheard
            return;
        }
    }
}

void KsTransferManager::addDownload(QJsonObject request)
{
    m_downloadQueue.push_back(request);
    startNextDownload();
}

void KsTransferManager::startNextDownload()
{
    while (!m_downloadActive && !m_downloadQueue.empty()) {
        const QJsonObject request = m_downloadQueue.front();
        m_downloadQueue.pop_front();
        const QUrl url(request.value("url").toString());
        const QString dest = request.value("dest").toString();
        auto transfer = std::make_unique<Transfer>();
        transfer->kind = Download;
        transfer->request = request;
        transfer->file = std::make_unique<QFile>(partPath(dest));
        if (!isWebUrl(url) || dest.isEmpty() || !QDir().mkpath(QFileInfo(dest).absolutePath())
            || !transfer->file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            qWarning() << "KsTransferManager::addDownload cannot start" << url.toDisplayString(QUrl::RemoveQuery)
                       << dest;
            emit signalDownloadFinished(false, QJsonObject { { "index", request.value("index") }, { "dest", dest } });
            continue;
        }
        m_downloadActive = true;
        QNetworkReply *reply = m_network.get(QNetworkRequest(url));
        Transfer *raw = track(reply, std::move(transfer));
        connect(reply, &QNetworkReply::readyRead, this, [this, raw] { onDownloadData(raw); });
        connect(reply, &QNetworkReply::downloadProgress, this,
            [this, raw](qint64 received, qint64 total) { onDownloadProgress(raw, received, total); });
    }
    if (!m_downloadActive && m_downloadQueue.empty())
        emit signalDownloadQueueEmpty(true);
}

bool KsTransferManager::onDownloadData(Transfer *transfer)
{
    armStall(transfer);
    const int status = transfer->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        return false; // an error page is not the file; finished() reports the failure
    if (!transfer->started) {
        transfer->started = true;
        emit signalDownloadStart(true,
            QJsonObject { { "index", transfer->request.value("index") }, { "dest", transfer->request.value("dest") },
                { "fileSize", transfer->request.value("fileSize") } });
    }
    const QByteArray bytes = transfer->reply->readAll();
    if (transfer->file->write(bytes) != bytes.size()) {
        qWarning() << "KsTransferManager: cannot write" << transfer->file->fileName();
        transfer->writeFailed = true;
        transfer->reply->abort();
        return false;
    }
    return true;
}

void KsTransferManager::onDownloadProgress(Transfer *transfer, qint64 received, qint64 total)
{
    if (total <= 0)
        total = qint64(transfer->request.value("fileSize").toDouble());
    if (total <= 0)
        return;
    const int percent = int(std::min<qint64>(100, received * 100 / total));
    if (percent == transfer->lastPercent)
        return;
    transfer->lastPercent = percent;
    emit signalDownloadProgress(
        QJsonObject { { "index", transfer->request.value("index") } }, percent, QStringLiteral("%1%").arg(percent));
}

void KsTransferManager::downloadAvatar(QString address)
{
    const QUrl url(address);
    if (!isWebUrl(url)) {
        QTimer::singleShot(0, this, [this] {
            QPixmap none;
            emit signalAvatarData(none);
        });
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->kind = Avatar;
    QNetworkReply *reply = m_network.get(QNetworkRequest(url));
    Transfer *raw = track(reply, std::move(transfer));
    connect(reply, &QNetworkReply::readyRead, this, [this, raw] {
        armStall(raw);
        raw->data += raw->reply->readAll();
        if (raw->data.size() > kMaxAvatarBytes)
            raw->reply->abort();
    });
}

void KsTransferManager::onFinished(Transfer *transfer)
{
    transfer->stall.stop();
    const bool ok = transfer->reply->error() == QNetworkReply::NoError && !transfer->stalled
        && transfer->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    switch (transfer->kind) {
    case Upload:
        finishUpload(transfer, ok);
        break;
    case Download:
        finishDownload(transfer, ok);
        break;
    case Avatar:
        finishAvatar(transfer, ok);
        break;
    }
}

std::unique_ptr<KsTransferManager::Transfer> KsTransferManager::release(Transfer *transfer)
{
    auto it = m_transfers.find(transfer);
    std::unique_ptr<Transfer> owned = std::move(it->second);
    m_transfers.erase(it);
    return owned;
}

void KsTransferManager::finishUpload(Transfer *transfer, bool ok)
{
    std::unique_ptr<Transfer> done = release(transfer);
    const QJsonObject answer = QJsonDocument::fromJson(done->reply->readAll()).object();
    ok = ok && answer.value("success").toBool();
    if (!ok)
        qWarning() << "KsTransferManager: upload failed:" << done->reply->errorString();
    emit signalUploadFinished(ok ? 0 : 1,
        QJsonObject { { "index", done->request.value("index") }, { "remotePath", done->request.value("remotePath") },
            { "localPath", done->request.value("localPath") } });
}

void KsTransferManager::finishDownload(Transfer *transfer, bool ok)
{
    std::unique_ptr<Transfer> done = release(transfer);
    m_downloadActive = false;
    // The last bytes (or the start of an empty file) may come with finished() alone.
    ok = ok && onDownloadData(done.get()) && !done->writeFailed && done->file->flush();
    const QString dest = done->request.value("dest").toString();
    done->file->close();
    if (ok) {
        QFile::remove(dest);
        ok = QFile::rename(partPath(dest), dest);
    }
    if (!ok) {
        qWarning() << "KsTransferManager: download failed:" << done->reply->errorString();
        QFile::remove(partPath(dest));
    }
    emit signalDownloadFinished(ok, QJsonObject { { "index", done->request.value("index") }, { "dest", dest } });
    startNextDownload();
}

void KsTransferManager::finishAvatar(Transfer *transfer, bool ok)
{
    std::unique_ptr<Transfer> done = release(transfer);
    if (ok)
        done->data += done->reply->readAll();
    QPixmap pixmap;
    if (ok && done->data.size() <= kMaxAvatarBytes)
        pixmap.loadFromData(done->data);
    emit signalAvatarData(pixmap);
}

void KsTransferManager::cancelDownload(QString url)
{
    for (auto it = m_downloadQueue.begin(); it != m_downloadQueue.end(); ++it) {
        if (it->value("url").toString() == url) {
            m_downloadQueue.erase(it);
            return;
        }
    }
    for (auto it = m_transfers.begin(); it != m_transfers.end(); ++it) {
        if (it->second->kind == Download && it->second->request.value("url").toString() == url) {
            const QString dest = it->second->request.value("dest").toString();
            m_transfers.erase(it);
            QFile::remove(partPath(dest));
            m_downloadActive = false;
            QTimer::singleShot(0, this, [this] { startNextDownload(); });
            return;
        }
    }
}
