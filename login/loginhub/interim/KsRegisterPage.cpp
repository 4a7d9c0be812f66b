/*
 * A registration page built on KsInterimPage. Set-up, reset and every reply slot pass record() a
 * label naming the call, and the slots ignore their arguments. Apart from that, the page only
 * keeps its settings and shows or hides itself.
 */
#include "KsRegisterPage.h"

KsRegisterPage::KsRegisterPage(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    // The object name equals the class name, so lookups by name such as findChild can reach this
    // page.
    setObjectName(QStringLiteral("KsRegisterPage"));
}

void KsRegisterPage::initWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initWidget"));
    // Replaces settings from any earlier call; the QMap copy stops following the caller's map once
    // either side is written.
    m_settings = settings;
}

void KsRegisterPage::resetPage()
{
    record(QStringLiteral("resetPage"));
}

void KsRegisterPage::setPageVisible(bool visible)
{
    // The label spells out the flag, for example setPageVisible(true), and is recorded before
    // setVisible applies it.
    record(QStringLiteral("setPageVisible(%1)").arg(visible ? "true" : "false"));
    setVisible(visible);
}

void KsRegisterPage::slotCheckCode(int value, QString text)
{
    Q_UNUSED(value)
    Q_UNUSED(text)
    record(QStringLiteral("slotCheckCode"));
}

void KsRegisterPage::slotGetSendVoiceCode(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("slotGetSendVoiceCode"));
}

void KsRegisterPage::slotHttpNetError(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("slotHttpNetError"));
}

void KsRegisterPage::slotDoReg(int value, QString text1, QString text2)
{
    Q_UNUSED(value)
    Q_UNUSED(text1)
    Q_UNUSED(text2)
    record(QStringLiteral("slotDoReg"));
}

void KsRegisterPage::slotCheckMobileFormatReturn(bool flag, QString text1, QString text2)
{
    Q_UNUSED(flag)
    Q_UNUSED(text1)
    Q_UNUSED(text2)
    record(QStringLiteral("slotCheckMobileFormatReturn"));
}

void KsRegisterPage::sltPosChanged(int value1, int value2)
{
    Q_UNUSED(value1)
    Q_UNUSED(value2)
    record(QStringLiteral("sltPosChanged"));
}
