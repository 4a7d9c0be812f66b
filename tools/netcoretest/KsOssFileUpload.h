/*
 * Declares the upload test's step handler: each slot takes the same arguments as the matching
 * signal, so a signal can be connected straight to its slot. The cloud drive is borrowed and may
 * be null.
 */
#pragma once

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

class IKsCloudDriveManager;

// After a file reached the storage host, registers it in the cloud drive.
class KsOssFileUpload : public QObject
{
    Q_OBJECT
public:
    explicit KsOssFileUpload(IKsCloudDriveManager *drive, QObject *parent = nullptr);

    void createFileForCloud();

signals:
    void sglHttpNetError(QString message);
    void sglCreateFileForCloud(bool ok, QMap<QString, QString> info);
    void signalUploadOssFileFinished(int res, QJsonObject jsonInfo);

public slots:
    void slotHttpNetError(QString message);
    void slotCreateFileForCloud(bool ok, QMap<QString, QString> info);
    void slotUploadOssFileFinished(int res, QJsonObject jsonInfo);
    void slotUploadProgress(QJsonObject info, int iProgress);

private:
    IKsCloudDriveManager *m_drive = nullptr; // not owned
};
