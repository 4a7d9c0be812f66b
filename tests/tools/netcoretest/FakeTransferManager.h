/*
 * Records each upload request and each cancellation made by the code under test, ignores downloads
 * and the reserved slots, and declares the two upload signals so a test can emit progress and
 * finish reports itself, as if they came from a real transfer manager.
 */
#pragma once

#include "IKsTransferManager.h"

#include <QJsonArray>
#include <QObject>
#include <QStringList>

// A transfer manager that records what it is asked and emits what the test says.
class FakeTransferManager : public QObject, public IKsTransferManager
{
    Q_OBJECT
    Q_INTERFACES(IKsTransferManager)
public:
    QList<QJsonObject> uploads;
    QStringList cancels; // "localPath|remotePath|bucketName"

    QObject *getObject() override { return this; }
    void reserved1() override { }
    void addDownload(QJsonObject) override { }
    void cancelDownload(QString) override { }
    void reserved4() override { }
    void reserved5() override { }
    void addUpload(QJsonObject request) override { uploads.append(request); }
    void cancelUpload(QString localPath, QString remotePath, QString bucketName) override
    {
        // Joined with "|" so one string comparison checks all three arguments and their order at
        // once.
        cancels.append(localPath + "|" + remotePath + "|" + bucketName);
    }
    void reserved8() override { }
    void reserved9() override { }
    void reserved10() override { }
    void reserved11() override { }
    void reserved12() override { }
    void reserved13() override { }
    void downloadAvatar(QString) override { }

signals:
    void signalUploadProgress(QJsonObject info, int progress);
    void signalUploadFinished(int ret, QJsonObject info);
};
