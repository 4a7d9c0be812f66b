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

void KsMakeUpanForLogin::slotHttpNetError(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotHttpNetError"));
}

void KsMakeUpanForLogin::slotUDiskAdd(QJsonObject a0)
{
    Q_UNUSED(a0)
    record(QStringLiteral("slotUDiskAdd"));
}

void KsMakeUpanForLogin::slotUDiskRemove(QJsonObject a0)
{
    Q_UNUSED(a0)
    record(QStringLiteral("slotUDiskRemove"));
}

void KsMakeUpanForLogin::sltExecuteAutoUpanLogin()
{
    record(QStringLiteral("sltExecuteAutoUpanLogin"));
}
