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

bool KsUpanAutoLogin::nativeEventFilter(const QByteArray &eventType, void *message, long *result)
{
    Q_UNUSED(eventType)
    Q_UNUSED(message)
    Q_UNUSED(result)
    return false;
}

void KsUpanAutoLogin::slotHttpNetError(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotHttpNetError"));
}

void KsUpanAutoLogin::slotLoginResult(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotLoginResult"));
}

void KsUpanAutoLogin::slotRefreshUDisk()
{
    record(QStringLiteral("slotRefreshUDisk"));
}
