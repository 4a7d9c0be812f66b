/*
 * Turns cloud-drive operations into posts through the shared HTTP manager, and turns that
 * manager's replies back into per-operation signals. The manager's signals reach every listener,
 * so each slot first drops any API other than the three paths here. A success reply is emitted
 * with its data. Any failure (request error, connect, authenticate, timeout, or no manager at all)
 * emits the matching error signal and then, through answerFailure, the operation's own empty or
 * false answer. A caller waiting on the operation's signal is therefore answered on failure too.
 */
#include "KsCloudDriveManager.h"

#include "IKsCloudbase.h"

#include <QDebug>
#include <QTimer>

namespace {

const QString kFolders = QStringLiteral("api/pan/folders");
const QString kList = QStringLiteral("api/pan/list");
const QString kCreateFile = QStringLiteral("api/pan/createfile");

// Filters the shared manager's signals: a reply for any other API is ignored by every slot here.
bool isOurs(const QString &api)
{
    return api == kFolders || api == kList || api == kCreateFile;
}

// The info map of a listing answer echoes the uid and folder id that were sent, e.g. folder_id "0"
// when the caller passed an empty id, with success as the text "true" or "false".
QMap<QString, QString> listingInfo(const QStringMap &params, bool ok)
{
    return { { "uid", params.value("uid") }, { "folder_id", params.value("folder_id") },
        { "success", ok ? "true" : "false" } };
}

} // namespace

KsCloudDriveManager::KsCloudDriveManager(IKsCloudbase *http, QObject *parent)
    : QObject(parent)
    , m_http(http)
{
    // Without a manager no signals are connected; send() then fails each request itself.
    if (!m_http)
        return;
    QObject *source = m_http->getObject();
    connect(source, SIGNAL(sglHttpRequestFinishWithInfo(QStringMap, QString, QJsonObject, QString)), this,
        SLOT(onFinished(QStringMap, QString, QJsonObject, QString)));
    connect(source, SIGNAL(sglHttpRequestErrorWithInfo(QStringMap, QString, int, QString)), this,
        SLOT(onRequestError(QStringMap, QString, int, QString)));
    connect(source, SIGNAL(sglHttpConnectErrorWithInfo(QStringMap, QString)), this,
        SLOT(onConnectError(QStringMap, QString)));
    connect(source, SIGNAL(sglHttpAuthenticateErrorWithInfo(QStringMap, QString, int, QString)), this,
        SLOT(onAuthenticateError(QStringMap, QString, int, QString)));
    connect(source, SIGNAL(sglhttptimeoutWithInfo(QStringMap, QString)), this, SLOT(onTimeout(QStringMap, QString)));
}

void KsCloudDriveManager::requestPanFolderInfos(QString uid)
{
    send({ { "uid", uid } }, kFolders);
}

void KsCloudDriveManager::requestFileAndFolderInfo(QString uid, QString folderId)
{
    // An empty folder id is sent as "0", so requestFileAndFolderInfo(uid, "") asks for folder "0"
    // and its answer names "0".
    send({ { "uid", uid }, { "folder_id", folderId.isEmpty() ? QStringLiteral("0") : folderId } }, kList);
}

void KsCloudDriveManager::createFile(QString messageId, QString fileId, QString folderId, QString uid, QString md5,
    QString remotePath, QString fileName, QString fileSize, QString suffix, QString status)
{
    send({ { "messageID", messageId }, { "F_ID", fileId }, { "folder_id", folderId }, { "uid", uid }, { "md5", md5 },
             { "remote_path", remotePath }, { "file_name", fileName }, { "file_size", fileSize },
             { "file_ext", suffix }, { "status", status } },
        kCreateFile);
}

void KsCloudDriveManager::send(const QStringMap &params, const QString &api)
{
    if (m_http) {
        m_http->post(params, api, QString(), InterfaceCommon);
        return;
    }
    qWarning() << "KsCloudDriveManager::send" << api << "without an HTTP manager";
    // Answered from the event loop, as a request that failed at the transport.
    QTimer::singleShot(0, this, [this, params, api] {
        emit sglHttpConnectError();
        answerFailure(params, api);
    });
}

void KsCloudDriveManager::onFinished(QStringMap params, QString api, QJsonObject reply, QString url)
{
    Q_UNUSED(url)
    if (!isOurs(api))
        return;
    // A missing or non-boolean "success" counts as failure, and the data is then replaced by an
    // empty array or object.
    const bool ok = reply.value("success").toBool();
    if (api == kFolders) {
        emit sglPanFolderInfos(ok ? reply.value("data").toArray() : QJsonArray());
    } else if (api == kList) {
        emit sglgetFileAndFolderInfo(ok ? reply.value("data").toObject() : QJsonObject(), listingInfo(params, ok));
    } else {
        // Only the messageID is echoed back, so the caller can match the answer to its createFile
        // call.
        emit sglCreateFile(ok, { { "messageID", params.value("messageID") } });
    }
}

void KsCloudDriveManager::answerFailure(const QStringMap &params, const QString &api)
{
    // An API outside the three paths emits nothing here.
    if (api == kFolders)
        emit sglPanFolderInfos(QJsonArray());
    else if (api == kList)
        emit sglgetFileAndFolderInfo(QJsonObject(), listingInfo(params, false));
    else if (api == kCreateFile)
        emit sglCreateFile(false, { { "messageID", params.value("messageID") } });
}

void KsCloudDriveManager::onRequestError(QStringMap params, QString api, int code, QString message)
{
    if (!isOurs(api))
        return;
    qDebug() << "KsCloudDriveManager" << api << "error" << code;
    // The error signal goes out before the empty answer, so a listener learns the cause first.
    emit sglHttpNetError(message);
    answerFailure(params, api);
}

void KsCloudDriveManager::onConnectError(QStringMap params, QString api)
{
    if (!isOurs(api))
        return;
    emit sglHttpConnectError();
    answerFailure(params, api);
}

void KsCloudDriveManager::onAuthenticateError(QStringMap params, QString api, int code, QString message)
{
    Q_UNUSED(code)
    Q_UNUSED(message)
    if (!isOurs(api))
        return;
    emit sglHttpAuthenticateError();
    answerFailure(params, api);
}

void KsCloudDriveManager::onTimeout(QStringMap params, QString api)
{
    if (!isOurs(api))
        return;
    emit sglhttptimeout();
    answerFailure(params, api);
}
