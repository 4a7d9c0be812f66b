/*
 * The second retrieval page on KsInterimPage. Set-up, reset and its three slots pass record() a
 * label naming the call, and setPageVisible also shows or hides the widget.
 */
#include "RetrievePasswordConfirmPage.h"

RetrievePasswordConfirmPage::RetrievePasswordConfirmPage(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    setObjectName(QStringLiteral("RetrievePasswordConfirmPage"));
}

void RetrievePasswordConfirmPage::initWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initWidget"));
    // Replaces earlier settings with a copy of the caller's map.
    m_settings = settings;
}

void RetrievePasswordConfirmPage::resetPage()
{
    record(QStringLiteral("resetPage"));
}

void RetrievePasswordConfirmPage::setPageVisible(bool visible)
{
    // The label spells out the flag, for example setPageVisible(false), and is recorded before
    // visibility changes.
    record(QStringLiteral("setPageVisible(%1)").arg(visible ? "true" : "false"));
    setVisible(visible);
}

void RetrievePasswordConfirmPage::slotResetPwd(int value, QString text)
{
    Q_UNUSED(value)
    Q_UNUSED(text)
    record(QStringLiteral("slotResetPwd"));
}

void RetrievePasswordConfirmPage::slotHttpNetError(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("slotHttpNetError"));
}

void RetrievePasswordConfirmPage::sltPosChanged(int value1, int value2)
{
    Q_UNUSED(value1)
    Q_UNUSED(value2)
    record(QStringLiteral("sltPosChanged"));
}
