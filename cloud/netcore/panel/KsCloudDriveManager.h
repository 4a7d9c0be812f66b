#pragma once

#include "IKsCloudDriveManager.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>

class IKsCloudbase;

typedef QMap<QString, QString> QStringMap;

// The cloud drive over the HTTP manager: one request per operation, its answer or failure
// turned into the operation's one signal. Without an HTTP manager every request fails at once.
class KsCloudDriveManager : public QObject, public IKsCloudDriveManager
{
    Q_OBJECT
    Q_INTERFACES(IKsCloudDriveManager)
public:
    KsCloudDriveManager(IKsCloudbase *http, QObject *parent);

    QObject *getObject() override { return this; }
    void requestPanFolderInfos(QString uid) override;
    void reserved2() override { }
    void requestFileAndFolderInfo(QString uid, QString folderId) override;
    void reserved4() override { }
    void reserved5() override { }
    void createFile(QString messageId, QString fileId, QString folderId, QString uid, QString md5, QString remotePath,
        QString fileName, QString fileSize, QString suffix, QString status) override;

signals:
    void sglPanFolderInfos(QJsonArray folders);
    void sglgetFileAndFolderInfo(QJsonObject listing, QMap<QString, QString> info);
    void sglCreateFile(bool ok, QMap<QString, QString> info);
    void sglCreatePanFolder(bool ok, QMap<QString, QString> info);
    void sglHttpConnectError();
    void sglHttpAuthenticateError();
    void sglhttptimeout();
    void sglHttpNetError(QString message);

private slots:
    void onFinished(QStringMap params, QString api, QJsonObject reply, QString url);
    void onRequestError(QStringMap params, QString api, int code, QString message);
    void onConnectError(QStringMap params, QString api);
    void onAuthenticateError(QStringMap params, QString api, int code, QString message);
    void onTimeout(QStringMap params, QString api);

private:
    void send(const QStringMap &params, const QString &api);
    // The one answer of a request that failed.
    void answerFailure(const QStringMap &params, const QString &api);

    IKsCloudbase *m_http;
};
