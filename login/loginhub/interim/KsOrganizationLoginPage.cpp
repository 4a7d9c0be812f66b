#include "KsOrganizationLoginPage.h"

KsOrganizationLoginPage::KsOrganizationLoginPage(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    setObjectName(QStringLiteral("KsOrganizationLoginPage"));
}

void KsOrganizationLoginPage::initInnerOrganizationWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initInnerOrganizationWidget"));
    m_settings = settings;
}

void KsOrganizationLoginPage::initOutOrganizationWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initOutOrganizationWidget"));
    m_settings = settings;
}

void KsOrganizationLoginPage::sltReturnOrganizationInfo(bool a0, QJsonArray a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("sltReturnOrganizationInfo"));
}

void KsOrganizationLoginPage::slotHttpNetError(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotHttpNetError"));
}

void KsOrganizationLoginPage::slotLoginResult(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotLoginResult"));
}
