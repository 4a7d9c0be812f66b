/*
 * Slot signatures follow the cloud-drive manager's answers and the transfer manager's upload
 * reports, so each can be connected by signature; the parameter names are not used by the bodies.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

// Logs the cloud-drive manager's answers and the transfer manager's upload reports by name.
class cloudpanTest : public QObject
{
    Q_OBJECT
public:
    explicit cloudpanTest(QObject *parent = nullptr);

public slots:
    void slotHttpAuthenticateError();
    void slotHttpNetError(QString message);
    void slotHttpConnectError();
    void slothttptimeout();
    void slotCreateFile(bool ok, QMap<QString, QString> info);
    void slotCreatePanFolder(bool ok, QMap<QString, QString> info);
    void slotPanFolderInfos(QJsonArray folders);
    void slotGetFileAndFolderInfo(QJsonObject listing, QMap<QString, QString> info);
    void slotUploadFinished(int ret, QJsonObject info);
    void slotUploadProgress(QJsonObject info, int iProgress);

private:
    // Static because it reads no member, and it takes a plain C string so the slots can pass
    // literals directly.
    static void logTwice(const char *name);
};
