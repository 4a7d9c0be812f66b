/*
 * A KsInterimPage that is also a QAbstractNativeEventFilter. Set-up, the list refresh and its
 * three slots pass record() a label naming the call, and its native event filter handles nothing.
 */
#include "KsUpanAutoLogin.h"

KsUpanAutoLogin::KsUpanAutoLogin(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    setObjectName(QStringLiteral("KsUpanAutoLogin"));
}

void KsUpanAutoLogin::initWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initWidget"));
    m_settings = settings;
}

void KsUpanAutoLogin::refreshUDiskList()
{
    record(QStringLiteral("refreshUDiskList"));
}

// Returning false tells Qt the event was not consumed, so normal dispatch goes on; result is left
// untouched.
bool KsUpanAutoLogin::nativeEventFilter(const QByteArray &eventType, void *message, long *result)
{
    Q_UNUSED(eventType)
    Q_UNUSED(message)
    Q_UNUSED(result)
    return false;
}

void KsUpanAutoLogin::slotHttpNetError(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("slotHttpNetError"));
}

void KsUpanAutoLogin::slotLoginResult(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("slotLoginResult"));
}

void KsUpanAutoLogin::slotRefreshUDisk()
{
    record(QStringLiteral("slotRefreshUDisk"));
}
