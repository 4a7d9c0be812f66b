#include "RetrievePasswordConfirmPage.h"

RetrievePasswordConfirmPage::RetrievePasswordConfirmPage(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    setObjectName(QStringLiteral("RetrievePasswordConfirmPage"));
}

void RetrievePasswordConfirmPage::initWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initWidget"));
    m_settings = settings;
}

void RetrievePasswordConfirmPage::resetPage()
{
    record(QStringLiteral("resetPage"));
}

void RetrievePasswordConfirmPage::setPageVisible(bool visible)
{
    record(QStringLiteral("setPageVisible(%1)").arg(visible ? "true" : "false"));
    setVisible(visible);
}

void RetrievePasswordConfirmPage::slotResetPwd(int a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotResetPwd"));
}

void RetrievePasswordConfirmPage::slotHttpNetError(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotHttpNetError"));
}

void RetrievePasswordConfirmPage::sltPosChanged(int a0, int a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("sltPosChanged"));
}
