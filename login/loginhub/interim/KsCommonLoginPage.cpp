#include "KsCommonLoginPage.h"

KsCommonLoginPage::KsCommonLoginPage(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    setObjectName(QStringLiteral("KsCommonLoginPage"));
}

void KsCommonLoginPage::initWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initWidget"));
    m_settings = settings;
}

void KsCommonLoginPage::setPageVisible(bool visible)
{
    record(QStringLiteral("setPageVisible(%1)").arg(visible ? "true" : "false"));
    setVisible(visible);
}

void KsCommonLoginPage::slotLoginResult(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotLoginResult"));
}

void KsCommonLoginPage::slotHttpNetError(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotHttpNetError"));
}

void KsCommonLoginPage::slotLoginUserData(QJsonObject a0)
{
    Q_UNUSED(a0)
    record(QStringLiteral("slotLoginUserData"));
}

void KsCommonLoginPage::slotUserOtherUserAccount()
{
    record(QStringLiteral("slotUserOtherUserAccount"));
}

void KsCommonLoginPage::slotUserAccountForLogin(QJsonObject a0)
{
    Q_UNUSED(a0)
    record(QStringLiteral("slotUserAccountForLogin"));
}

void KsCommonLoginPage::slotSendQuckLoginUserInfo(QJsonObject a0)
{
    Q_UNUSED(a0)
    record(QStringLiteral("slotSendQuckLoginUserInfo"));
}

void KsCommonLoginPage::slotNullLoginUserData(QString a0)
{
    Q_UNUSED(a0)
    record(QStringLiteral("slotNullLoginUserData"));
}

void KsCommonLoginPage::slotCheckQuckLoginInfoResult(QJsonObject a0, bool a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotCheckQuckLoginInfoResult"));
}

void KsCommonLoginPage::slotRemRegAndFindPasswordUser(QString a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotRemRegAndFindPasswordUser"));
}

void KsCommonLoginPage::slotCheckUserExist(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotCheckUserExist"));
}

void KsCommonLoginPage::sltPosChanged(int a0, int a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("sltPosChanged"));
}

void KsCommonLoginPage::sltNetworkStatus(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("sltNetworkStatus"));
}
