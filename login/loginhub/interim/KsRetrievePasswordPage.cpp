/*
 * The first password-retrieval page on KsInterimPage. Set-up, reset and each of its five slots
 * pass record() a label naming the call, and the slots ignore their arguments.
 */
#include "KsRetrievePasswordPage.h"

KsRetrievePasswordPage::KsRetrievePasswordPage(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    // Using the class name as the object name lets lookups by name, such as findChild, reach this
    // page.
    setObjectName(QStringLiteral("KsRetrievePasswordPage"));
}

void KsRetrievePasswordPage::initWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initWidget"));
    // Assignment replaces any earlier settings, and the QMap copy separates from the caller's map
    // as soon as either side is written.
    m_settings = settings;
}

void KsRetrievePasswordPage::resetPage()
{
    record(QStringLiteral("resetPage"));
}

void KsRetrievePasswordPage::slotCheckMobileOrEmailCode(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("slotCheckMobileOrEmailCode"));
}

void KsRetrievePasswordPage::slotCheckCode(int value, QString text)
{
    Q_UNUSED(value)
    Q_UNUSED(text)
    record(QStringLiteral("slotCheckCode"));
}

void KsRetrievePasswordPage::slotGetSendVoiceCode(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("slotGetSendVoiceCode"));
}

void KsRetrievePasswordPage::slotHttpNetError(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("slotHttpNetError"));
}

void KsRetrievePasswordPage::slotCheckMobileFormatReturn(bool flag, QString text1, QString text2)
{
    Q_UNUSED(flag)
    Q_UNUSED(text1)
    Q_UNUSED(text2)
    record(QStringLiteral("slotCheckMobileFormatReturn"));
}
