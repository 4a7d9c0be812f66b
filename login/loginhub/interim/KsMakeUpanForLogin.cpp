/*
 * Implements the USB-disk key page's interface by keeping the settings from initWidget and
 * recording the name of each call. The disk add and remove slots keep nothing but their entry.
 */
#include "KsMakeUpanForLogin.h"

KsMakeUpanForLogin::KsMakeUpanForLogin(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    setObjectName(QStringLiteral("KsMakeUpanForLogin"));
}

void KsMakeUpanForLogin::initWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initWidget"));
    m_settings = settings;
}

void KsMakeUpanForLogin::slotHttpNetError(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("slotHttpNetError"));
}

// Each add or remove event leaves one entry, so a check can count them; the device object itself
// is not kept.
void KsMakeUpanForLogin::slotUDiskAdd(QJsonObject object)
{
    Q_UNUSED(object)
    record(QStringLiteral("slotUDiskAdd"));
}

void KsMakeUpanForLogin::slotUDiskRemove(QJsonObject object)
{
    Q_UNUSED(object)
    record(QStringLiteral("slotUDiskRemove"));
}

void KsMakeUpanForLogin::sltExecuteAutoUpanLogin()
{
    record(QStringLiteral("sltExecuteAutoUpanLogin"));
}
