// KsClound: uploads, downloads, their estimates, questions and the network state.
#include "KsClound.h"

#include "IKsCloudDriveManager.h"
#include "IKsCloudbase.h"
#include "IKsNetWorkManager.h"
#include "IKsTransferManager.h"
#include "KsTimer.h"
#include "TavoPaths.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTime>

namespace {

// Codes sent with sgnlError for each index. kCancelledByUser matches the 4 that logout passes to
// cancelAllPending, and kDownloadHandedOver is sent when a download is queued, not as a failure.
enum ErrorCode {
    kDownloadFailed = 2,
    kUploadFailed = 3,
    kCancelledByUser = 4,
    kDownloadHandedOver = 5,
};
// The estimate stops here; the rest is the cloud drive's registration.
constexpr int kEstimateEnd = 80;

QStringList pathParts(const QString &path)
{
    // Empty parts are kept, so "/wpan/u/f/a.mp4" splits into "", "wpan", "u", "f", "a.mp4";
    // positions counted from the end therefore stay stable.
    return path.split(QLatin1Char('/'), Qt::KeepEmptyParts);
}

// The folder id of a remote path "/wpan/<uid>/<folder>/<name>": its second-to-last part.
QString folderOf(const QString &remotePath)
{
    const QStringList parts = pathParts(remotePath);
    // For "/wpan/u/f/a.mp4" this yields "f". A path without a slash yields an empty string.
    return parts.size() < 2 ? QString() : parts.at(parts.size() - 2);
}

// A server's file name may become a local file only as a bare name.
bool isBareFileName(const QString &name)
{
    // Rejecting separators, control characters, "." and ".." keeps the destination built in
    // startDownloadFromInfo inside its download folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// "a.mp4" taken: "a(1).mp4"; a name without a dot gets no dot.
QString numbered(const QString &name, int counter)
{
    const QFileInfo info(name);
    // baseName stops at the first dot and suffix starts after the last one, so "a.tar.gz" with
    // counter 2 becomes "a(2).gz".
    const QString base = info.baseName();
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("%1(%2)").arg(base).arg(counter)
                            : QStringLiteral("%1(%2).%3").arg(base).arg(counter).arg(suffix);
}

} // namespace

// All accepted entries are recorded as pending before any upload starts. An entry with an empty
// index or path stays pending but is never sent. Passing retryable false marks an index one-shot,
// so that a failure forgets it instead of keeping it for reUpload.
void KsClound::uploadFiles(QMap<QString, QPair<QString, QString>> files, bool retryable)
{
    QStringList accepted;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // Only a transfer still under way makes a new one of the same index wait; a pending
        // upload that failed starts again.
        if (m_sentUploads.contains(it.key())) {
            qDebug() << "KsClound::uploadFiles" << it.key() << "is being uploaded; not started again.";
            continue;
        }
        m_pendingUploads.insert(it.key(), it.value());
        accepted.append(it.key());
    }
    for (const QString &index : accepted) {
        const QPair<QString, QString> pair = m_pendingUploads.value(index);
        if (index.isEmpty() || pair.first.isEmpty() || pair.second.isEmpty()) {
            qDebug() << "KsClound::uploadFiles"
                     << "Empty Error.";
            continue;
        }
        if (!retryable && !m_oneShot.contains(index))
            m_oneShot.append(index);
        // A file that cannot be read gives size 0 here.
        uploadFile(index, pair.first, pair.second, QFileInfo(pair.first).size());
    }
}

void KsClound::uploadFile(QString index, QString localPath, QString remotePath, qint64 size)
{
    if (index.isEmpty() || localPath.isEmpty() || remotePath.isEmpty()) {
        qDebug() << "KsClound::uploadFile"
                 << "param error.";
        return;
    }
    // m_records keeps the local and remote paths for cancelUpload even when the upload fails at
    // once.
    m_records.insert(index, qMakePair(localPath, remotePath));
    IKsClound::FileInfo info;
    info.index = index;
    info.fileName = QFileInfo(remotePath).fileName();
    info.fileSize = QFileInfo(localPath).size();
    info.filePath = localPath;
    // Listeners still get a start before the failure, so every started upload ends with either an
    // error or a finish.
    if (!m_online) {
        // Not sent: a retryable upload stays pending for reUpload once the network is back.
        emit sgnlUploadStart(index, true, info);
        endFailedUpload(index);
        emit sgnlError(index, kUploadFailed);
        return;
    }
    // m_sentUploads marks the upload as under way; uploadFiles refuses the same index until
    // endFailedUpload or onCreateFile removes it.
    m_sentUploads.insert(index);
    m_networkManager->getTransferManager()->addUpload(QJsonObject {
        { "localPath", localPath },
        { "remotePath", remotePath },
        { "bucketName", m_bucketName },
        { "replace", true },
        { "index", index },
        { "fileSize", double(size) },
    });
    emit sgnlUploadStart(index, true, info);
    updateUploadProgress(index, localPath);
}

void KsClound::updateUploadProgress(QString index, QString localPath)
{
    // KsTimer produces an estimated progress sized by the file. m_timers owns it through
    // TimerRelease, and assigning over an existing entry releases the old estimate.
    std::unique_ptr<KsTimer, TimerRelease> timer(new KsTimer(index, QFileInfo(localPath).size()));
    connect(timer.get(), &KsTimer::sgnlUpdate, this, &KsClound::onProgressUpdate);
    timer->start();
    m_timers[index] = std::move(timer); // a running estimate of a reUpload is replaced and stopped
}

void KsClound::onProgressUpdate(QString index, int value)
{
    // Late ticks from an estimate already stopped are dropped.
    if (m_timers.find(index) == m_timers.end())
        return;
    // The estimate is capped: a tick of 85 stops the timer and reports 80. The remaining progress
    // ends with sgnlUploadFinished after registration.
    if (value >= kEstimateEnd) {
        stopTimer(index);
        value = kEstimateEnd;
    }
    emit sgnlUploadProgress(index, value);
}

void KsClound::stopTimer(const QString &index)
{
    // Erasing the map entry releases the timer through TimerRelease; an index without a timer is a
    // no-op.
    m_timers.erase(index);
}

// The transfer is over: its estimate stops, and a one-shot upload is forgotten so that the
// caller can hand the same file on again; a retryable one stays pending for reUpload.
void KsClound::endFailedUpload(const QString &index)
{
    // m_sentUploads is cleared first, so a retryable upload can be sent again by uploadFiles or
    // reUpload.
    m_sentUploads.remove(index);
    stopTimer(index);
    if (m_oneShot.contains(index)) {
        m_oneShot.removeAll(index);
        m_pendingUploads.remove(index);
        m_records.remove(index);
    }
}

void KsClound::onUploadFinished(int res, QJsonObject info)
{
    const QString index = info.value("index").toString();
    // Answers for indexes no longer pending, such as uploads cancelled with remove, are ignored.
    if (!m_pendingUploads.contains(index))
        return;
    if (res != 0) {
        addUserActionByQueue(QStringLiteral("id_export_upload_fail"), QJsonObject());
        endFailedUpload(index);
        emit sgnlError(index, kUploadFailed);
        return;
    }
    addUserActionByQueue(QStringLiteral("id_export_upload_succeed"), QJsonObject());
    const QString remotePath = info.value("remotePath").toString();
    const QString localPath = info.value("localPath").toString();
    // A successful transfer is then registered with the cloud drive, in the folder taken from the
    // pending remote path. onCreateFile reads the index back from the "messageID" of its answer,
    // and the estimate keeps running until then or until its cap.
    m_networkManager->getCloudDriveManager()->createFile(index, QString(),
        folderOf(m_pendingUploads.value(index).second), m_uid, QString(), remotePath, QFileInfo(remotePath).fileName(),
        QString::number(QFileInfo(localPath).size()), QFileInfo(localPath).suffix(), QStringLiteral("00"));
}

void KsClound::onCreateFile(bool ok, QMap<QString, QString> info)
{
    const QString index = info.value("messageID");
    // A failed one-shot registration falls through to the full cleanup below and reports false.
    if (!ok && m_pendingUploads.contains(index) && !m_oneShot.contains(index)) {
        // The drive did not take the file: a retryable upload stays pending, as after a failed
        // transfer, or its caller's retry would find nothing to send and register again.
        endFailedUpload(index);
        emit sgnlUploadFinished(index, false);
        return;
    }
    // Success, or a one-shot failure, removes every trace of the index, so the same index can be
    // used again.
    stopTimer(index);
    m_sentUploads.remove(index);
    m_records.remove(index);
    m_pendingUploads.remove(index);
    m_oneShot.removeAll(index);
    emit sgnlUploadFinished(index, ok);
}

void KsClound::uploadFilesAutoRename(QMap<QString, QPair<QString, QString>> files)
{
    QStringList accepted;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // An index already waiting for its folder listing is not added twice.
        if (m_pendingRenames.contains(it.key()))
            continue;
        m_pendingRenames.insert(it.key(), it.value());
        accepted.append(it.key());
    }
    if (accepted.isEmpty())
        return;
    if (!m_online) {
        // The folder cannot be listed: these uploads fail as one asked for offline.
        for (const QString &index : accepted) {
            m_pendingRenames.remove(index);
            emit sgnlError(index, kUploadFailed);
        }
        return;
    }
    // Only the folder of the first accepted entry is listed. Entries for other folders stay in
    // m_pendingRenames until an answer for their own folder arrives.
    const QStringList parts = pathParts(m_pendingRenames.value(accepted.first()).second);
    if (parts.size() < 2) {
        qDebug() << "error: wapn fid not found.";
        return;
    }
    m_networkManager->getCloudDriveManager()->requestFileAndFolderInfo(m_uid, parts.at(parts.size() - 2));
}

void KsClound::onGetFileAndFolderInfo(QJsonObject json, QMap<QString, QString> info)
{
    const QString folder = info.value("folder_id");
    // Only the exact string "false" counts as a failed listing; a missing "success" is treated as
    // listed.
    const bool listed = info.value("success") != QLatin1String("false");
    QSet<QString> taken;
    for (const QJsonValue &file : json.value("files").toArray())
        taken.insert(file.toObject().value("F_Filename").toString());

    Pairs result;
    QStringList failed;
    for (auto it = m_pendingRenames.begin(); it != m_pendingRenames.end();) {
        // An answer renames only what goes into the folder it lists.
        if (folderOf(it.value().second) != folder || m_pendingUploads.contains(it.key())) {
            ++it;
            continue;
        }
        if (!listed) {
            failed.append(it.key());
            it = m_pendingRenames.erase(it);
            continue;
        }
        const QString remote = it.value().second;
        const QString name = QFileInfo(remote).fileName();
        QString candidate = name;
        // With "a.mp4" and "a(1).mp4" taken, "a.mp4" becomes "a(2).mp4". The remote path keeps its
        // folder part: "/wpan/u/f/a.mp4" becomes "/wpan/u/f/a(2).mp4".
        for (int counter = 1; taken.contains(candidate); ++counter)
            candidate = numbered(name, counter);
        taken.insert(candidate); // the next file of this answer must not get the same name
        const QString renamed = remote.left(remote.size() - name.size()) + candidate;
        result.insert(it.key(), qMakePair(it.value().first, renamed));
        it = m_pendingRenames.erase(it);
    }
    // Without the folder's names an upload could overwrite a file of the user: it fails.
    for (const QString &index : failed)
        emit sgnlError(index, kUploadFailed);
    if (!result.isEmpty())
        uploadFiles(result, false);
}

void KsClound::cancelUpload(QString index, bool remove)
{
    // Without a record nothing was sent, so there is nothing to cancel.
    if (!m_records.contains(index))
        return;
    const QPair<QString, QString> record = m_records.value(index);
    m_networkManager->getTransferManager()->cancelUpload(record.first, record.second, m_bucketName);
    m_sentUploads.remove(index);
    // With remove false the upload stays pending for reUpload, as after a network loss. One-shot
    // uploads are dropped either way.
    if (remove) {
        m_pendingUploads.remove(index);
        m_records.remove(index);
    }
    if (m_oneShot.contains(index)) {
        m_oneShot.removeAll(index);
        m_pendingUploads.remove(index);
        m_records.remove(index);
    }
    stopTimer(index);
}

void KsClound::reUpload(QString index)
{
    // Restarts from the pending pair and starts a fresh estimate, which replaces any running one.
    if (!m_pendingUploads.contains(index))
        return;
    const QPair<QString, QString> pair = m_pendingUploads.value(index);
    uploadFile(index, pair.first, pair.second, QFileInfo(pair.first).size());
}

void KsClound::downloadFiles(QMap<QString, QPair<QString, QString>> files)
{
    QStringList accepted;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (m_pendingDownloads.contains(it.key()))
            continue;
        m_pendingDownloads.insert(it.key(), it.value());
        accepted.append(it.key());
    }
    if (accepted.isEmpty())
        return;
    // Each batch gets its own folder named by the time of day down to milliseconds, so batches
    // started at different moments do not mix. The second value of each pair is the cloud path;
    // the first is later replaced by the local destination.
    const QString folder = QStringLiteral("%1/Corvisa/TavoZeb/download/%2")
                               .arg(TavoPaths::documentsDir(), QTime::currentTime().toString("hhmmsszzz"));
    for (const QString &index : accepted)
        getWpanFileInfo(index, m_pendingDownloads.value(index).second, folder);
}

void KsClound::getWpanFileInfo(QString index, QString cloudPath, QString folder)
{
    IKsCloudbase *http = m_networkManager->getHttpManager();
    if (!http) {
        qWarning() << "KsClound::getWpanFileInfo: no HTTP manager";
        return;
    }
    const QStringList parts = pathParts(cloudPath);
    // The file id is the last part of the cloud path, sent as "[id]". The index and the local
    // folder are read back from the parameters of the answer in startDownloadFromInfo.
    http->post({ { "uid", m_uid }, { "F_ID_LIST", QStringLiteral("[%1]").arg(parts.last()) }, { "index", index },
                   { "local_path", folder } },
        QStringLiteral("api/pan/filesinfo"), QString(), InterfaceCommon);
}

void KsClound::startDownloadFromInfo(const QStringMap &params, const QJsonObject &reply)
{
    const QString index = params.value("index");
    if (!m_pendingDownloads.contains(index))
        return;
    // Only the first entry of the answer's data array is used.
    const QJsonObject file = reply.value("data").toArray().at(0).toObject();
    const QString name = file.value("F_Filename").toString();
    if (!isBareFileName(name)) {
        qWarning() << "KsClound: the cloud gave no usable file name for download" << index;
        emit sgnlError(index, kDownloadFailed);
        return;
    }
    const QString dest = QStringLiteral("%1/%2").arg(params.value("local_path"), name);
    QDir().mkpath(QFileInfo(dest).absolutePath());
    m_pendingDownloads[index].first = dest;
    bool isNumber = false;
    // The size may come as a string ("1024") or as a JSON number. A number's toString() is empty,
    // so parsing fails and the double is used instead. The size is kept for reDownload.
    qint64 size = file.value("F_Filesize").toString().toLongLong(&isNumber);
    if (!isNumber)
        size = qint64(file.value("F_Filesize").toDouble());
    m_downloadSizes.insert(index, size);
    downloadFile(index, dest, file.value("downloadUrl").toString(), size);
}

void KsClound::downloadFile(QString index, QString dest, QString url, qint64 size)
{
    if (index.isEmpty() || dest.isEmpty() || url.isEmpty()) {
        qDebug() << "KsClound::downloadFile"
                 << "param error.";
        return;
    }
    // The destination and URL are kept for cancelDownload, which cancels by URL, and for
    // reDownload.
    m_records.insert(index, qMakePair(dest, url));
    // The start carries an empty FileInfo and is followed by code 5 to mark the download as
    // queued; the filled-in start comes from onDownloadStart.
    emit sgnlDownloadStart(index, true, IKsClound::FileInfo());
    emit sgnlError(index, kDownloadHandedOver);
    m_networkManager->getTransferManager()->addDownload(QJsonObject {
        { "url", url },
        { "dest", dest },
        { "startPos", "0" },
        { "downloadMethod", "queue" },
        { "index", index },
        { "fileSize", double(size) },
    });
}

void KsClound::onDownloadStart(bool ok, QJsonObject info)
{
    // Whether the transfer manager reports success is ignored; any start of a pending download is
    // announced.
    Q_UNUSED(ok)
    const QString index = info.value("index").toString();
    if (!m_pendingDownloads.contains(index))
        return;
    addUserActionByQueue(QStringLiteral("id_addsource_download"), QJsonObject());
    IKsClound::FileInfo fileInfo;
    fileInfo.index = index;
    fileInfo.fileName = QFileInfo(info.value("dest").toString()).fileName();
    fileInfo.fileSize = qint64(info.value("fileSize").toDouble());
    fileInfo.filePath = info.value("dest").toString();
    emit sgnlDownloadStart(index, true, fileInfo);
}

void KsClound::onDownloadProgress(QJsonObject info, int progress, QString text)
{
    Q_UNUSED(text)
    emit sgnlDownloadProgress(info.value("index").toString(), progress);
}

void KsClound::onDownloadFinished(bool ok, QJsonObject info)
{
    const QString index = info.value("index").toString();
    // A failed download keeps its record and pending entry, so reDownload can start it again with
    // the same destination and URL.
    if (ok) {
        m_records.remove(index);
        m_pendingDownloads.remove(index);
        emit sgnlDownloadFinished(index, true);
        return;
    }
    emit sgnlError(index, kDownloadFailed);
    addUserActionByQueue(QStringLiteral("id_addsource_download_error"), QJsonObject());
}

void KsClound::onDownloadQueueEmpty(bool empty)
{
    qDebug() << "KsClound::onDownloadQueueEmpty" << empty;
}

void KsClound::cancelDownload(QString index, bool remove)
{
    if (m_records.contains(index))
        m_networkManager->getTransferManager()->cancelDownload(m_records.value(index).second);
    // With remove false the entry stays for reDownload, as onNetWorkStateChanged does when going
    // offline.
    if (remove) {
        m_pendingDownloads.remove(index);
        m_records.remove(index);
    }
}

void KsClound::reDownload(QString index)
{
    // Nothing happens once a download has succeeded, since success removes the record.
    if (!m_records.contains(index))
        return;
    const QPair<QString, QString> record = m_records.value(index);
    downloadFile(index, record.first, record.second, m_downloadSizes.value(index, 0));
}

bool KsClound::isUploading(bool ask)
{
    // Returns true when the caller may go on: nothing is pending, or the user agreed and every
    // upload was cancelled. Returns false when uploads are pending and no question is asked or the
    // user declines.
    if (m_pendingUploads.isEmpty())
        return true;
    if (!ask || !askToStop(QObject::tr("ID_TIP_IS_UPLOADING"), false))
        return false;
    // keys() is taken as a copy before the loop, because cancelUpload removes entries from the
    // map.
    for (const QString &index : m_pendingUploads.keys()) {
        cancelUpload(index, true);
        emit sgnlError(index, kCancelledByUser);
    }
    return true;
}

bool KsClound::isDownloading(bool ask)
{
    if (m_pendingDownloads.isEmpty())
        return true;
    if (!ask || !askToStop(QObject::tr("ID_TIP_IS_DOWNLOADING"), false))
        return false;
    // Same contract as isUploading, for downloads.
    for (const QString &index : m_pendingDownloads.keys()) {
        cancelDownload(index, true);
        emit sgnlError(index, kCancelledByUser);
    }
    return true;
}

void KsClound::cancelAllPending(int errorCode)
{
    // Unlike the offline case, entries are removed, so neither reUpload nor reDownload can resume
    // them.
    for (const QString &index : m_pendingUploads.keys()) {
        cancelUpload(index, true);
        emit sgnlError(index, errorCode);
    }
    for (const QString &index : m_pendingDownloads.keys()) {
        cancelDownload(index, true);
        emit sgnlError(index, errorCode);
    }
}

void KsClound::onNetWorkStateChanged(bool on)
{
    m_online = on;
    // Usage events are held while offline. Listeners learn the new state before any transfer is
    // failed.
    holdUsageEvents(!on);
    forEachCallBack([on](ICallBack *c) { c->netStatusChanged(on); });
    emit sgnlNetStatusChanged(on);
    if (on) {
        // Coming back online repeats only a remembered folder request; interrupted transfers wait
        // for reUpload or reDownload.
        if (m_foldersWanted)
            requestFolders();
        return;
    }
    const bool uploads = !m_pendingUploads.isEmpty();
    const bool downloads = !m_pendingDownloads.isEmpty();
    // The tip is chosen from what was pending when the connection dropped; with nothing pending no
    // tip is shown.
    const QString tip = uploads && downloads ? QObject::tr("ID_NET_ERROR")
        : uploads                            ? QObject::tr("ID_NET_UPLOAD_ERROR")
        : downloads                          ? QObject::tr("ID_NET_DOWNLOAD_ERROR")
                                             : QString();
    // Transfers are cancelled but stay pending, and the modal tip appears only after every error
    // has been emitted.
    for (const QString &index : m_pendingUploads.keys()) {
        cancelUpload(index, false);
        emit sgnlError(index, kUploadFailed);
    }
    for (const QString &index : m_pendingDownloads.keys()) {
        cancelDownload(index, false);
        emit sgnlError(index, kDownloadFailed);
    }
    if (!tip.isEmpty())
        showTip(tip);
}
