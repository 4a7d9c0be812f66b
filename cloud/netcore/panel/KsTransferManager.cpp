/*
 * Runs cloud uploads, queued downloads and avatar fetches, each as a KsCurlJob on its own thread,
 * and reports them as Qt signals on this object's thread. Each transfer gets an id in m_transfers;
 * the job's callbacks post onStarted, onProgress and onDone back by that id, so a transfer erased
 * by a cancel is skipped without a word. Downloads run one at a time from m_downloadQueue into a
 * ".part" file that is renamed over dest on success. Uploads go to the cloud host's upload API and
 * succeed only when the JSON answer says success.
 */
#include "KsTransferManager.h"

#include "KsCloudKeys.h"
#include "KsCloudSign.h"
#include "KsCurlJob.h"
#include "KsVersionIni.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

// Avatar is a GetBytes job bounded by kMaxAvatarBytes; its progress is never reported.
enum Kind { Upload, Download, Avatar };

bool isWebUrl(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

// A download is written to dest plus ".part", so dest itself never holds a partial file.
QString partPath(const QString &dest)
{
    return dest + QStringLiteral(".part");
}

} // namespace

struct KsTransferManager::Transfer
{
    Kind kind = Upload;
    QJsonObject request;
    int lastPercent = -1;
    std::unique_ptr<KsCurlJob> job; // last: stopped and joined first
};

KsTransferManager::KsTransferManager(QObject *parent)
    : QObject(parent)
{
    KsCurlJob::initLibrary();
}

KsTransferManager::~KsTransferManager() = default;

quint64 KsTransferManager::start(
    std::unique_ptr<Transfer> transfer, const QString &url, const QString &path, qint64 maxBytes)
{
    // Ids only grow, so a later transfer never takes the id of a finished one whose queued calls
    // may still arrive.
    const quint64 id = m_nextId++;
    KsCurlJob::Request request;
    request.kind = transfer->kind == Upload ? KsCurlJob::Kind::PutFile
        : transfer->kind == Download        ? KsCurlJob::Kind::GetFile
                                            : KsCurlJob::Kind::GetBytes;
    request.url = url;
    request.path = path;
    request.maxBytes = maxBytes;
    request.stallMs = m_stallMs;
    // The job's callbacks run on its thread: each report is handed to this object's thread,
    // where a transfer cancelled meanwhile is no longer found.
    auto progress = [this, id](std::int64_t now, std::int64_t total) {
        QMetaObject::invokeMethod(
            this, [this, id, now, total] { onProgress(id, now, total); }, Qt::QueuedConnection);
    };
    auto started = [this, id] {
        QMetaObject::invokeMethod(
            this, [this, id] { onStarted(id); }, Qt::QueuedConnection);
    };
    // stallMs is captured by value so the job's thread reads no member, and the body is copied
    // into a QByteArray before it crosses threads.
    auto done = [this, id, stallMs = m_stallMs](KsCurlJob::Outcome outcome) {
        if (outcome.stalled)
            qWarning() << "KsTransferManager: no progress for" << stallMs << "ms, transfer failed";
        else if (!outcome.ok)
            qWarning() << "KsTransferManager: transfer failed, code" << outcome.code << "status" << outcome.status;
        const QByteArray body = QByteArray::fromStdString(outcome.body);
        const bool ok = outcome.ok;
        QMetaObject::invokeMethod(
            this, [this, id, ok, body] { onDone(id, ok, body); }, Qt::QueuedConnection);
    };
    // The job starts its thread in its constructor, so a callback may be posted before emplace
    // runs; it is still found, because queued calls run only once control is back in the event
    // loop.
    transfer->job = std::make_unique<KsCurlJob>(request, progress, started, done);
    m_transfers.emplace(id, std::move(transfer));
    return id;
}

void KsTransferManager::addUpload(QJsonObject request)
{
    const QString localPath = request.value("localPath").toString();
    const QString host = getHostFromVersionIni(QStringLiteral("cloudHost"));
    const QFileInfo local(localPath);
    // Failing here reports status 1 as a finished upload, and no job is made.
    if (host.isEmpty() || !local.isFile() || !local.isReadable()) {
        qWarning() << "KsTransferManager::addUpload" << (host.isEmpty() ? "no cloud host" : "cannot read") << localPath;
        // One report, from the event loop like every other.
        QTimer::singleShot(0, this, [this, request] {
            emit signalUploadFinished(1,
                QJsonObject { { "index", request.value("index") }, { "remotePath", request.value("remotePath") },
                    { "localPath", request.value("localPath") } });
        });
        return;
    }
    // Bucket, remote path, the replace flag as "1" or "0" and the file's size right now go through
    // signWithSessionKey with "pcclient" and the common key; buildQuery turns the result into the
    // query string.
    const QStringMap params = signWithSessionKey(
        {
            { "bucket", request.value("bucketName").toString() },
            { "remote_path", request.value("remotePath").toString() },
            { "replace", request.value("replace").toBool() ? "1" : "0" },
            { "file_size", QString::number(local.size()) },
        },
        QStringLiteral("pcclient"), KsCloudKeys::commonKey());
    auto transfer = std::make_unique<Transfer>();
    transfer->kind = Upload;
    transfer->request = request;
    // maxBytes 0 plays no part for a PUT; the job caps the answer body at 64 KiB.
    start(std::move(transfer), host + QStringLiteral("api/pan/upload") + buildQuery(params), localPath, 0);
}

void KsTransferManager::cancelUpload(QString localPath, QString remotePath, QString bucketName)
{
    // Only the first upload matching all three fields is removed; a report of it already queued is
    // then dropped in onDone.
    for (auto it = m_transfers.begin(); it != m_transfers.end(); ++it) {
        const QJsonObject &r = it->second->request;
        if (it->second->kind == Upload && r.value("localPath").toString() == localPath
            && r.value("remotePath").toString() == remotePath && r.value("bucketName").toString() == bucketName) {
            m_transfers.erase(it); // stops and joins the job unheard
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
    // Loops so that invalid requests are answered and skipped at once, until one starts or the
    // queue is empty; m_downloadActive keeps it to one download at a time.
    while (!m_downloadActive && !m_downloadQueue.empty()) {
        const QJsonObject request = m_downloadQueue.front();
        m_downloadQueue.pop_front();
        const QUrl url(request.value("url").toString());
        const QString dest = request.value("dest").toString();
        // mkpath creates dest's folder; if that fails, the request finishes with false and no job
        // is made.
        if (!isWebUrl(url) || dest.isEmpty() || !QDir().mkpath(QFileInfo(dest).absolutePath())) {
            qWarning() << "KsTransferManager::addDownload cannot start" << url.toDisplayString(QUrl::RemoveQuery)
                       << dest;
            emit signalDownloadFinished(false, QJsonObject { { "index", request.value("index") }, { "dest", dest } });
            continue;
        }
        m_downloadActive = true;
        auto transfer = std::make_unique<Transfer>();
        transfer->kind = Download;
        transfer->request = request;
        start(std::move(transfer), url.toString(), partPath(dest), 0);
    }
    // Emitted whenever nothing runs and nothing waits, so a lone bad request gives a finished
    // signal and then queue-empty.
    if (!m_downloadActive && m_downloadQueue.empty())
        emit signalDownloadQueueEmpty(true);
}

void KsTransferManager::onStarted(quint64 id)
{
    // Reached for downloads only, since only GetFile jobs call started.
    auto it = m_transfers.find(id);
    if (it == m_transfers.end())
        return;
    const QJsonObject &r = it->second->request;
    emit signalDownloadStart(true,
        QJsonObject {
            { "index", r.value("index") }, { "dest", r.value("dest") }, { "fileSize", r.value("fileSize") } });
}

void KsTransferManager::onProgress(quint64 id, qint64 now, qint64 total)
{
    auto it = m_transfers.find(id);
    if (it == m_transfers.end() || it->second->kind == Avatar)
        return;
    Transfer *transfer = it->second.get();
    // When the server sends no length, the caller's "fileSize" is used instead; e.g. 5 MB received
    // of a fileSize of 20 MB gives 25.
    if (total <= 0 && transfer->kind == Download)
        total = qint64(transfer->request.value("fileSize").toDouble());
    if (total <= 0)
        return;
    // Capped at 100 and emitted only when the percent changes; e.g. 1,048,576 of 3,000,000 bytes
    // gives 34.
    const int percent = int(std::min<qint64>(100, now * 100 / total));
    if (percent == transfer->lastPercent)
        return;
    transfer->lastPercent = percent;
    if (transfer->kind == Upload) {
        const QJsonObject &r = transfer->request;
        emit signalUploadProgress(QJsonObject { { "index", r.value("index") }, { "remotePath", r.value("remotePath") },
                                      { "localPath", r.value("localPath") } },
            percent);
        return;
    }
    emit signalDownloadProgress(
        QJsonObject { { "index", transfer->request.value("index") } }, percent, QStringLiteral("%1%").arg(percent));
}

void KsTransferManager::downloadAvatar(QString address)
{
    const QUrl url(address);
    if (!isWebUrl(url)) {
        // An unusable address still gets one answer, a null picture, from the event loop.
        QTimer::singleShot(0, this, [this] { finishAvatar(false, QByteArray()); });
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->kind = Avatar;
    start(std::move(transfer), url.toString(), QString(), kMaxAvatarBytes);
}

void KsTransferManager::onDone(quint64 id, bool ok, const QByteArray &body)
{
    auto it = m_transfers.find(id);
    if (it == m_transfers.end())
        return; // cancelled meanwhile
    // Moved out and erased before finishing, so finishDownload can start the next download without
    // this entry still in the map; the job is joined when done goes out of scope.
    std::unique_ptr<Transfer> done = std::move(it->second);
    m_transfers.erase(it);
    switch (done->kind) {
    case Upload:
        finishUpload(std::move(done), ok, body);
        break;
    case Download:
        finishDownload(std::move(done), ok);
        break;
    case Avatar:
        finishAvatar(ok, body);
        break;
    }
}

void KsTransferManager::finishUpload(std::unique_ptr<Transfer> done, bool ok, const QByteArray &body)
{
    // HTTP 200 is not enough: the body must be JSON whose success is true, and a non-JSON body
    // gives an empty object and fails.
    ok = ok && QJsonDocument::fromJson(body).object().value("success").toBool();
    if (!ok)
        qWarning() << "KsTransferManager: upload failed" << done->request.value("index").toString();
    emit signalUploadFinished(ok ? 0 : 1,
        QJsonObject { { "index", done->request.value("index") }, { "remotePath", done->request.value("remotePath") },
            { "localPath", done->request.value("localPath") } });
}

void KsTransferManager::finishDownload(std::unique_ptr<Transfer> done, bool ok)
{
    // Cleared first so the startNextDownload at the end may start the next request.
    m_downloadActive = false;
    const QString dest = done->request.value("dest").toString();
    if (ok) {
        // An existing dest is removed first because QFile::rename does not overwrite; a failed
        // rename turns the download into a failure, and the part file is then removed.
        QFile::remove(dest);
        ok = QFile::rename(partPath(dest), dest);
    }
    if (!ok) {
        qWarning() << "KsTransferManager: download failed" << done->request.value("index").toString();
        QFile::remove(partPath(dest));
    }
    emit signalDownloadFinished(ok, QJsonObject { { "index", done->request.value("index") }, { "dest", dest } });
    startNextDownload();
}

void KsTransferManager::finishAvatar(bool ok, const QByteArray &body)
{
    QPixmap pixmap;
    // Bytes that are not a picture fail to load and also leave a null pixmap.
    if (ok)
        pixmap.loadFromData(body);
    emit signalAvatarData(pixmap);
}

void KsTransferManager::cancelDownload(QString url)
{
    // A queued download is dropped with no signal; only the first entry with that url is removed.
    for (auto it = m_downloadQueue.begin(); it != m_downloadQueue.end(); ++it) {
        if (it->value("url").toString() == url) {
            m_downloadQueue.erase(it);
            return;
        }
    }
    for (auto it = m_transfers.begin(); it != m_transfers.end(); ++it) {
        if (it->second->kind == Download && it->second->request.value("url").toString() == url) {
            const QString dest = it->second->request.value("dest").toString();
            m_transfers.erase(it); // joined: the file is closed before it goes
            QFile::remove(partPath(dest));
            m_downloadActive = false;
            // The next download starts from the event loop, not inside this call; the cancelled
            // one gets no finished signal.
            QTimer::singleShot(0, this, [this] { startNextDownload(); });
            return;
        }
    }
}
