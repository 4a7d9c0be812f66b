/*
 * Implements the account-and-password page's interface on the call record of KsInterimPage.
 * initWidget keeps the settings, and setPageVisible both records and applies the visibility. Each
 * slot adds only its own name to the record, so a check can tell which reply from the dialog
 * reached this page and in what order.
 */
#include "KsCommonLoginPage.h"

KsCommonLoginPage::KsCommonLoginPage(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    setObjectName(QStringLiteral("KsCommonLoginPage"));
}

void KsCommonLoginPage::initWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initWidget"));
    // Each call replaces the stored settings whole, and the record gains one "initWidget" entry
    // per call.
    m_settings = settings;
}

void KsCommonLoginPage::setPageVisible(bool visible)
{
    // The flag is written into the entry, "setPageVisible(true)" or "setPageVisible(false)",
    // before it is applied, so the record shows each visibility change in order.
    record(QStringLiteral("setPageVisible(%1)").arg(visible ? "true" : "false"));
    setVisible(visible);
}

// The flag and text are dropped: two calls leave two equal "slotLoginResult" entries.
void KsCommonLoginPage::slotLoginResult(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("slotLoginResult"));
}

void KsCommonLoginPage::slotHttpNetError(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("slotHttpNetError"));
}

void KsCommonLoginPage::slotLoginUserData(QJsonObject object)
{
    Q_UNUSED(object)
    record(QStringLiteral("slotLoginUserData"));
}

void KsCommonLoginPage::slotUserOtherUserAccount()
{
    record(QStringLiteral("slotUserOtherUserAccount"));
}

void KsCommonLoginPage::slotUserAccountForLogin(QJsonObject object)
{
    Q_UNUSED(object)
    record(QStringLiteral("slotUserAccountForLogin"));
}

void KsCommonLoginPage::slotSendQuckLoginUserInfo(QJsonObject object)
{
    Q_UNUSED(object)
    record(QStringLiteral("slotSendQuckLoginUserInfo"));
}

void KsCommonLoginPage::slotNullLoginUserData(QString text)
{
    Q_UNUSED(text)
    record(QStringLiteral("slotNullLoginUserData"));
}

void KsCommonLoginPage::slotCheckQuckLoginInfoResult(QJsonObject object, bool flag)
{
    Q_UNUSED(object)
    Q_UNUSED(flag)
    record(QStringLiteral("slotCheckQuckLoginInfoResult"));
}

void KsCommonLoginPage::slotRemRegAndFindPasswordUser(QString text1, QString text2)
{
    Q_UNUSED(text1)
    Q_UNUSED(text2)
    record(QStringLiteral("slotRemRegAndFindPasswordUser"));
}

// Like every slot here, only the name is recorded; a check reads the order of entries, not the
// values.
void KsCommonLoginPage::slotCheckUserExist(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("slotCheckUserExist"));
}

void KsCommonLoginPage::sltPosChanged(int value1, int value2)
{
    Q_UNUSED(value1)
    Q_UNUSED(value2)
    record(QStringLiteral("sltPosChanged"));
}

void KsCommonLoginPage::sltNetworkStatus(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("sltNetworkStatus"));
}
