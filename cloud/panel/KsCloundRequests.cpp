// KsClound: the panel's own requests, their answers and usage events.
#include "KsClound.h"

#include "IKsCloudDriveManager.h"
#include "IKsCloudbase.h"
#include "IKsNetWorkManager.h"
#include "IKsUserActionManager.h"

#include <QCoreApplication>
#include <QDebug>

QString KsClound::defaultFolderName()
{
    // The name onPanFolderInfos looks for among root-level cloud folders to find the default
    // upload folder.
    return QString::fromUtf8("我的微课");
}

void KsClound::addUserActionByQueue(QString action, QJsonObject info)
{
    // The application's "app_uuid" property is added to every event, even one that is then dropped
    // for lack of a network manager.
    info.insert(QStringLiteral("uuid"), QCoreApplication::instance()->property("app_uuid").toString());
    // Usage events carry no account data: the line lets a log show what the user did.
    qDebug() << "KsClound::addUserActionByQueue" << action << info;
    if (!m_networkManager)
        return;
    m_networkManager->getUserActionManager()->addUserAction(action, info);
}

void KsClound::submitFeedback(QString feedback, QString contact)
{
    // Offline the failure is reported at once. With no HTTP manager no result signal is emitted at
    // all. Otherwise the answer arrives in the feedback branch of onHttpRequestFinishWithInfo.
    if (!m_online) {
        emit sgnlSubmitResult(false);
        return;
    }
    IKsCloudbase *http = m_networkManager ? m_networkManager->getHttpManager() : nullptr;
    if (!http)
        return;
    http->post({ { "contact", contact }, { "feedback", feedback }, { "uid", m_uid } },
        QStringLiteral("api/useraction/feedback"), QString(), InterfaceActionStatistic);
}

QString KsClound::getUploadPath()
{
    return QStringLiteral("/wpan/%1/%2").arg(m_uid, m_defaultFolderId);
}

void KsClound::getBucketForUpload(int source)
{
    IKsCloudbase *http = m_networkManager ? m_networkManager->getHttpManager() : nullptr;
    if (!http)
        return;
    // The answer is parsed in onHttpRequestFinishWithInfo, which stores m_bucketName for later
    // addUpload and cancelUpload calls.
    http->get({ { "uid", m_uid }, { "source", QString::number(source) } }, QStringLiteral("api/weike/bucket"),
        QString(), InterfaceCommon);
}

void KsClound::createWeike(QMap<QString, QString> fields)
{
    IKsCloudbase *http = m_networkManager ? m_networkManager->getHttpManager() : nullptr;
    if (!http)
        return;
    // QMap::insert replaces any "uid" the caller put in fields with the logged-in user's.
    fields.insert(QStringLiteral("uid"), m_uid);
    http->post(fields, QStringLiteral("api/weike/create"), QString(), InterfaceCommon);
}

void KsClound::onHttpRequestFinishWithInfo(QStringMap params, QString api, QJsonObject returnData, QString urlRequest)
{
    Q_UNUSED(urlRequest)
    const bool success = returnData.value("success").toBool();
    // Answers are dispatched by API path; answers for other paths are dropped. Only the filesinfo
    // branch acts on failure by doing nothing; the others always emit their signal.
    if (api == QLatin1String("api/pan/filesinfo")) {
        if (success)
            startDownloadFromInfo(params, returnData);
    } else if (api == QLatin1String("api/useraction/feedback")) {
        emit sgnlSubmitResult(success);
    } else if (api == QLatin1String("api/weike/bucket")) {
        const QString bucket
            = returnData.value("data").toObject().value("bucket").toObject().value("bucket").toString();
        // The stored bucket changes only on success with a non-empty bucket under
        // data.bucket.bucket, but sigBucketResult carries the raw reply either way.
        if (success && !bucket.isEmpty())
            m_bucketName = bucket;
        emit sigBucketResult(returnData);
    } else if (api == QLatin1String("api/weike/create")) {
        emit sigCreateWeikeResult(returnData);
    }
}

void KsClound::onPanFolderInfos(QJsonArray folders)
{
    for (const QJsonValue &value : folders) {
        const QJsonObject folder = value.toObject();
        // Only a folder at the root (parent id "0") with the default name counts, and the first
        // match wins. If there is none, m_defaultFolderId keeps its previous value.
        if (folder.value("Folder_FID").toString() == QLatin1String("0")
            && folder.value("Folder_Name").toString() == defaultFolderName()) {
            m_defaultFolderId = folder.value("Folder_ID").toString();
            return;
        }
    }
}

void KsClound::onCreatePanFolder(bool ok, QMap<QString, QString> info)
{
    Q_UNUSED(info)
    if (ok)
        requestFolders();
}

void KsClound::requestFolders()
{
    if (!m_networkManager || m_uid.isEmpty())
        return;
    // Offline, the request is only remembered; onNetWorkStateChanged repeats it when the network
    // comes back. An online call clears the flag.
    m_foldersWanted = !m_online;
    if (m_foldersWanted) {
        qDebug() << "KsClound::requestFolders"
                 << "offline; asked for when the network is back.";
        return;
    }
    m_networkManager->getCloudDriveManager()->requestPanFolderInfos(m_uid);
}

void KsClound::holdUsageEvents(bool hold)
{
    IKsUserActionManager *actions = m_networkManager ? m_networkManager->getUserActionManager() : nullptr;
    if (actions)
        QMetaObject::invokeMethod(actions->getObject(), "holdBatches", Q_ARG(bool, hold));
}

void KsClound::onHttpRequestErrorWithInfo(QStringMap params, QString api, int code, QString message)
{
    // This handler and the HTTP error handlers below it only log. No pending operation is failed
    // or retried from them.
    Q_UNUSED(params)
    qDebug() << "KsClound::onHttpRequestErrorWithInfo" << api << code << message;
}

void KsClound::onHttpConnectErrorWithInfo(QStringMap params, QString api)
{
    Q_UNUSED(params)
    qDebug() << "KsClound::onHttpConnectErrorWithInfo" << api;
}

void KsClound::onHttpAuthenticateError()
{
    qDebug() << "KsClound::onHttpAuthenticateError";
}

void KsClound::onHttpTimeout()
{
    qDebug() << "KsClound::onHttpTimeout";
}

void KsClound::onHttpConnectError()
{
    qDebug() << "KsClound::onHttpConnectError";
}

void KsClound::onHttpNetError(QString message)
{
    qDebug() << "KsClound::onHttpNetError" << message;
}
