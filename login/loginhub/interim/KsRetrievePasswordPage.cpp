#include "KsRetrievePasswordPage.h"

KsRetrievePasswordPage::KsRetrievePasswordPage(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    setObjectName(QStringLiteral("KsRetrievePasswordPage"));
}

void KsRetrievePasswordPage::initWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initWidget"));
    m_settings = settings;
}

void KsRetrievePasswordPage::resetPage()
{
    record(QStringLiteral("resetPage"));
}

void KsRetrievePasswordPage::slotCheckMobileOrEmailCode(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotCheckMobileOrEmailCode"));
}

void KsRetrievePasswordPage::slotCheckCode(int a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotCheckCode"));
}

void KsRetrievePasswordPage::slotGetSendVoiceCode(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotGetSendVoiceCode"));
}

void KsRetrievePasswordPage::slotHttpNetError(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotHttpNetError"));
}

void KsRetrievePasswordPage::slotCheckMobileFormatReturn(bool a0, QString a1, QString a2)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    Q_UNUSED(a2)
    record(QStringLiteral("slotCheckMobileFormatReturn"));
}
