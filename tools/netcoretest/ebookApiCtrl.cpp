/*
 * Listens to the HTTP manager it is given and dispatches each finished request by its mark. An
 * authorize-code answer yields a fresh ticket and three values that feed an access-token GET to
 * the e-book host. An upload-address answer starts an upload of the sample archive. Error signals
 * are only logged. Without an HTTP manager nothing is connected and getAccessToken returns at
 * once.
 */
#include "ebookApiCtrl.h"

#include "IKsCloudbase.h"
#include "KsNetcoreTestData.h"
#include "KsUploadFileByPost.h"

#include <QDateTime>
#include <QDebug>

namespace {

// The four values are credentials: the log says only how long each one is.
QString lengthOf(const QString &value)
{
    // For example, a thirteen-character ticket logs as "(13 characters)", so the log never holds
    // the value itself.
    return QStringLiteral("(%1 characters)").arg(value.size());
}

} // namespace

ebookApiCtrl::ebookApiCtrl(IKsCloudbase *http, QObject *parent)
    : QObject(parent)
    , m_http(http)
{
    // A null manager leaves every slot unconnected, and getAccessToken checks the same pointer.
    if (!m_http)
        return;
    QObject *source = m_http->getObject();
    // String-based connects are used because the signals are reached through the plain QObject the
    // interface returns; a signature that does not match fails only at run time, with a warning.
    connect(source, SIGNAL(sglHttpRequestFinish(QString, QJsonObject, QString)), this,
        SLOT(slotHttpRequestFinish(QString, QJsonObject, QString)));
    connect(source, SIGNAL(sglHttpAuthenticateError()), this, SLOT(slotHttpAuthenticateError()));
    connect(source, SIGNAL(sglHttpRequestError(QString, int, QString)), this,
        SLOT(slotHttpRequestError(QString, int, QString)));
    connect(source, SIGNAL(sglHttpConnectError()), this, SLOT(slotHttpConnectError()));
    connect(source, SIGNAL(sglhttptimeout()), this, SLOT(slothttptimeout()));
}

void ebookApiCtrl::getAccessToken(QString ticket, QString user_id, QString client_id, QString code)
{
    if (!m_http)
        return;
    QStringMap params;
    params.insert("ticket", ticket);
    params.insert("user_id", user_id);
    params.insert("client_id", client_id);
    params.insert("code", code);
    // The answer comes back through slotHttpRequestFinish, whose dispatch does not act on the
    // access-token mark.
    m_http->get(params, QStringLiteral("saas/auth/accessToken.json"), KsNetcoreTestData::ebookHost(), InterfaceCommon);
}

void ebookApiCtrl::slotHttpRequestFinish(QString mark, QJsonObject jsonObj, QString)
{
    // Marks must match exactly; any other text, even with a different prefix, falls through
    // unhandled.
    if (mark == "jxw-sdk-web/saas/auth/authorizeCode.json")
        takeAuthorizeCode(jsonObj);
    else if (mark == "api/bucket/fileuploadurl")
        uploadArchive(jsonObj);
    // "jxw-sdk-web/saas/auth/accessToken.json", "jxw-sdk-web/saas/auth/userImport.json" and
    // every other answer end here.
}

void ebookApiCtrl::takeAuthorizeCode(const QJsonObject &answer)
{
    const QJsonObject dataMap = answer.value("dataMap").toObject();
    // The ticket is the current time in milliseconds, so each authorize-code answer sends a new,
    // increasing ticket.
    const QString ticket = QString::number(QDateTime::currentMSecsSinceEpoch());
    // Missing members read as empty strings and are still sent; nothing checks them before the
    // request.
    const QString userId = dataMap.value("user_id").toString();
    const QString clientId = dataMap.value("client_id").toString();
    const QString code = dataMap.value("authorize_code").toString();
    qDebug() << "ebookApiCtrl::slotHttpRequestFinish"
             << "ticket:" + lengthOf(ticket);
    qDebug() << "ebookApiCtrl::slotHttpRequestFinish"
             << "user_id:" + lengthOf(userId);
    qDebug() << "ebookApiCtrl::slotHttpRequestFinish"
             << "client_id:" + lengthOf(clientId);
    qDebug() << "ebookApiCtrl::slotHttpRequestFinish"
             << "code:" + lengthOf(code);
    getAccessToken(ticket, userId, clientId, code);
}

void ebookApiCtrl::uploadArchive(const QJsonObject &answer)
{
    // Only uploadUrl is used; an empty or missing one makes uploadFile return without sending or
    // reporting.
    const QJsonObject data = answer.value("data").toObject();
    const QString uploadUrl = data.value("uploadUrl").toString();
    const QString downloadUrl = data.value("downloadUrl").toString();
    Q_UNUSED(downloadUrl)
    qDebug() << "ebookApiCtrl::slotHttpRequestFinish" << uploadUrl;
    // A new uploader is made for each upload-address answer and parented to this object, so each
    // one lives until this object is destroyed.
    auto *upload = new KsUploadFileByPost(this); // lives as long as this test
    upload->uploadFile(
        QJsonObject { { "serverAddress", uploadUrl }, { "filePath", KsNetcoreTestData::sampleArchive() } });
}

void ebookApiCtrl::slotHttpAuthenticateError()
{
    qDebug() << "ebookApiCtrl::slotHttpAuthenticateError"
             << "slotHttpAuthenticateError##";
}

// The mark, code and URL are not logged, so the line does not tell which request failed.
void ebookApiCtrl::slotHttpRequestError(QString, int, QString)
{
    qDebug() << "ebookApiCtrl::slotHttpRequestError"
             << "slotHttpRequestError##";
}

void ebookApiCtrl::slotHttpConnectError()
{
    qDebug() << "ebookApiCtrl::slotHttpConnectError"
             << "slotHttpConnectError##";
}

void ebookApiCtrl::slothttptimeout()
{
    qDebug() << "ebookApiCtrl::slothttptimeout"
             << "slothttptimeout##";
}
