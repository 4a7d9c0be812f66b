#pragma once

#include "IKsTransferManager.h"

#include <QObject>
#include <QPixmap>

#include <deque>
#include <map>
#include <memory>

// Transfers of the cloud drive over HTTP:
// - an upload is one streamed PUT of the file to "<cloudHost>api/pan/upload", its parameters
//   ("bucket", "remote_path", "replace", "file_size") signed like every common request; the
//   server's {"success": true} makes it a success;
// - downloads run one after another into "<dest>.part", renamed to dest once whole, removed
//   when they fail;
// - avatars: http or https only, at most kMaxAvatarBytes.
// Each transfer reports its end once; a cancelled one reports nothing. A transfer that makes no
// progress for the stall time-out fails. Each transfer runs on a thread of its own (libcurl);
// its reports reach this object's thread through the event loop.
class KsTransferManager : public QObject, public IKsTransferManager
{
    Q_OBJECT
    Q_INTERFACES(IKsTransferManager)
public:
    static constexpr qint64 kMaxAvatarBytes = 1024 * 1024;
    static constexpr int kDefaultStallMs = 30000;

    explicit KsTransferManager(QObject *parent = nullptr);
    ~KsTransferManager() override;

    void setStallTimeoutMs(int ms) { m_stallMs = ms; }
    int activeCount() const { return int(m_transfers.size()); }

    QObject *getObject() override { return this; }
    void reserved1() override { }
    void addDownload(QJsonObject request) override;
    void cancelDownload(QString url) override;
    void reserved4() override { }
    void reserved5() override { }
    void addUpload(QJsonObject request) override;
    void cancelUpload(QString localPath, QString remotePath, QString bucketName) override;
    void reserved8() override { }
    void reserved9() override { }
    void reserved10() override { }
    void reserved11() override { }
    void reserved12() override { }
    void reserved13() override { }
    void downloadAvatar(QString url) override;

signals:
    void signalDownloadStart(bool ok, QJsonObject info);
    void signalDownloadProgress(QJsonObject info, int progress, QString text);
    void signalDownloadFinished(bool ok, QJsonObject info);
    void signalDownloadQueueEmpty(bool empty);
    // Whole percents of an upload ("index", "remotePath", "localPath"), each once, before its end.
    void signalUploadProgress(QJsonObject info, int progress);
    void signalUploadFinished(int result, QJsonObject info);
    void signalAvatarData(QPixmap &pixmap);

private:
    struct Transfer;

    struct Outcome;

    quint64 start(std::unique_ptr<Transfer> transfer, const QString &url, const QString &path, qint64 maxBytes);
    void startNextDownload();
    void onProgress(quint64 id, qint64 now, qint64 total);
    void onStarted(quint64 id);
    void onDone(quint64 id, bool ok, const QByteArray &body);
    void finishUpload(std::unique_ptr<Transfer> done, bool ok, const QByteArray &body);
    void finishDownload(std::unique_ptr<Transfer> done, bool ok);
    void finishAvatar(bool ok, const QByteArray &body);

    std::map<quint64, std::unique_ptr<Transfer>> m_transfers;
    quint64 m_nextId = 1;
    std::deque<QJsonObject> m_downloadQueue;
    bool m_downloadActive = false;
    int m_stallMs = kDefaultStallMs;
};
