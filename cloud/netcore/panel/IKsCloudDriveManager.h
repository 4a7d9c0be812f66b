#pragma once

#include <QObject>
#include <QString>

// The cloud drive's folders and files. Every request is answered once, by a signal of
// getObject():
//   sglPanFolderInfos(QJsonArray)                      the user's folders ("Folder_ID",
//                                                      "Folder_FID", "Folder_Name")
//   sglgetFileAndFolderInfo(QJsonObject, QMap<QString,QString>)  "folders" and "files" of
//                                                      one folder; the map names "uid" and
//                                                      "folder_id" asked, "success" "true"/"false"
//   sglCreateFile(bool, QMap<QString,QString>)         "messageID" as given
//   sglCreatePanFolder(bool, QMap<QString,QString>)
// and the errors sglHttpConnectError(), sglHttpAuthenticateError(), sglhttptimeout(),
// sglHttpNetError(QString). Slot numbers in the comments.
class IKsCloudDriveManager
{
public:
    virtual QObject *getObject() = 0; // 0
    virtual void requestPanFolderInfos(QString uid) = 0; // 1
    virtual void reserved2() = 0; // 2
    virtual void requestFileAndFolderInfo(QString uid, QString folderId) = 0; // 3
    virtual void reserved4() = 0; // 4
    virtual void reserved5() = 0; // 5
    // messageID, fileId, folderId, uid, md5, remotePath, fileName, fileSize, suffix, status
    virtual void createFile(QString messageId, QString fileId, QString folderId, QString uid, QString md5,
        QString remotePath, QString fileName, QString fileSize, QString suffix, QString status)
        = 0; // 6
};

Q_DECLARE_INTERFACE(IKsCloudDriveManager, "com.zum.tessel.IKsCloudDriveManager/1.0")
