#include "KsRegisterPage.h"

KsRegisterPage::KsRegisterPage(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    setObjectName(QStringLiteral("KsRegisterPage"));
}

void KsRegisterPage::initWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initWidget"));
    m_settings = settings;
}

void KsRegisterPage::resetPage()
{
    record(QStringLiteral("resetPage"));
}

void KsRegisterPage::setPageVisible(bool visible)
{
    record(QStringLiteral("setPageVisible(%1)").arg(visible ? "true" : "false"));
    setVisible(visible);
}

void KsRegisterPage::slotCheckCode(int a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotCheckCode"));
}

void KsRegisterPage::slotGetSendVoiceCode(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotGetSendVoiceCode"));
}

void KsRegisterPage::slotHttpNetError(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotHttpNetError"));
}

void KsRegisterPage::slotDoReg(int a0, QString a1, QString a2)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    Q_UNUSED(a2)
    record(QStringLiteral("slotDoReg"));
}

void KsRegisterPage::slotCheckMobileFormatReturn(bool a0, QString a1, QString a2)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    Q_UNUSED(a2)
    record(QStringLiteral("slotCheckMobileFormatReturn"));
}

void KsRegisterPage::sltPosChanged(int a0, int a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("sltPosChanged"));
}
