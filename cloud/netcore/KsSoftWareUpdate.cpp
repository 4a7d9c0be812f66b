/*
 * Copies the three keys a check needs into a fresh request and refuses it with ErrorInfoNoHost
 * when the host is empty; otherwise it hands the request to its KsCtrlObject. The version answer
 * is relayed straight to sigVersionCheckResult. The authentication error becomes
 * sigHttpAuthenticateError, and request, connection and time-out errors all collapse into
 * sigHttpError, dropping their details.
 */
#include "KsSoftWareUpdate.h"

#include "KsCtrlObject.h"

#include <QDebug>

KsSoftWareUpdate::KsSoftWareUpdate(QObject *parent)
    : QObject(parent)
    , m_ctrl(new KsCtrlObject(this))
{
    // Registration lets ErrorInfo travel through queued connections of signalError.
    qRegisterMetaType<ErrorInfo>("ErrorInfo");
    connect(m_ctrl, &KsCtrlObject::sglHttpAuthenticateError, this, &KsSoftWareUpdate::sltHttpAuthenticateError);
    connect(m_ctrl, &KsCtrlObject::sglHttpRequestError, this, &KsSoftWareUpdate::sltHttpRequestError);
    connect(m_ctrl, &KsCtrlObject::sglHttpConnectError, this, &KsSoftWareUpdate::sltHttpConnectError);
    connect(m_ctrl, &KsCtrlObject::sglhttptimeout, this, &KsSoftWareUpdate::slthttptimeout);
    connect(m_ctrl, &KsCtrlObject::sglVersionCheckResult, this, &KsSoftWareUpdate::sigVersionCheckResult);
}

QObject *KsSoftWareUpdate::getObject()
{
    return this;
}

void KsSoftWareUpdate::setRequestTimeoutMs(int timeoutMs)
{
    m_ctrl->setTimeoutMs(timeoutMs);
}

void KsSoftWareUpdate::sltCheckSoftwareVersion(QJsonObject info)
{
    // Any other keys in info are dropped, and a missing or non-string value becomes an empty
    // string, so a numeric host is refused below.
    const QJsonObject request { { QStringLiteral("host"), info.value(QLatin1String("host")).toString() },
        { QStringLiteral("productmodel"), info.value(QLatin1String("productmodel")).toString() },
        { QStringLiteral("buildversion"), info.value(QLatin1String("buildversion")).toString() } };
    if (request.value(QLatin1String("host")).toString().isEmpty()) {
        emit signalError(ErrorInfoNoHost);
        return;
    }
    // This may block while an earlier check is still running, since upwares waits for it.
    m_ctrl->upwares(request);
    qDebug() << "-----check";
}

// The constructor connects nothing here; answers arrive through sigVersionCheckResult instead.
void KsSoftWareUpdate::sltHttpRequestFinish(QString, QJsonObject, QString) { }

void KsSoftWareUpdate::sltHttpAuthenticateError()
{
    emit sigHttpAuthenticateError();
}

void KsSoftWareUpdate::sltHttpRequestError(QString, int, QString)
{
    qDebug() << "KsSoftWareUpdate::sltHttpRequestError"
             << "emit sigHttpError";
    emit sigHttpError();
}

void KsSoftWareUpdate::sltHttpConnectError()
{
    qDebug() << "KsSoftWareUpdate::sltHttpConnectError"
             << "emit sigHttpError";
    emit sigHttpError();
}

void KsSoftWareUpdate::slthttptimeout()
{
    qDebug() << "KsSoftWareUpdate::slthttptimeout"
             << "emit sigHttpError";
    emit sigHttpError();
}
