#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

// Uploads and downloads of the cloud drive, and avatar pictures. Reports are signals of
// getObject(), each carrying the request's "index":
//   signalDownloadStart(bool,QJsonObject)        "index", "dest", "fileSize"
//   signalDownloadProgress(QJsonObject,int,QString)  percent and a text
//   signalDownloadFinished(bool,QJsonObject)     "index", "dest"
//   signalDownloadQueueEmpty(bool)
//   signalUploadFinished(int,QJsonObject)        0 success; "index", "remotePath", "localPath"
//   signalAvatarData(QPixmap&)                   a null picture when the download failed
// A cancelled transfer reports nothing more. The slot numbers are in the comments.
class IKsTransferManager
{
public:
    virtual QObject *getObject() = 0; // 0
    virtual void reserved1() = 0; // 1
    // "url", "dest", "startPos", "downloadMethod", "index", "fileSize"
    virtual void addDownload(QJsonObject request) = 0; // 2
    virtual void cancelDownload(QString url) = 0; // 3
    virtual void reserved4() = 0; // 4
    virtual void reserved5() = 0; // 5
    // "localPath", "remotePath", "bucketName", "replace", "index", "fileSize"
    virtual void addUpload(QJsonObject request) = 0; // 6
    virtual void cancelUpload(QString localPath, QString remotePath, QString bucketName) = 0; // 7
    virtual void reserved8() = 0; // 8
    virtual void reserved9() = 0; // 9
    virtual void reserved10() = 0; // 10
    virtual void reserved11() = 0; // 11
    virtual void reserved12() = 0; // 12
    virtual void reserved13() = 0; // 13
    virtual void downloadAvatar(QString url) = 0; // 14
};

Q_DECLARE_INTERFACE(IKsTransferManager, "com.zum.tessel.IKsResOperator/1.0")
