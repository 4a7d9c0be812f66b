/*
 * Implements the organisation login page's interface by keeping the settings and recording each
 * call's name. The two init variants and the three reply slots each leave their own entry.
 */
#include "KsOrganizationLoginPage.h"

KsOrganizationLoginPage::KsOrganizationLoginPage(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    setObjectName(QStringLiteral("KsOrganizationLoginPage"));
}

// Both init variants store into the same settings map, so whichever runs last wins; only the
// recorded name tells them apart.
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

void KsOrganizationLoginPage::sltReturnOrganizationInfo(bool flag, QJsonArray array)
{
    Q_UNUSED(flag)
    Q_UNUSED(array)
    record(QStringLiteral("sltReturnOrganizationInfo"));
}

void KsOrganizationLoginPage::slotHttpNetError(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("slotHttpNetError"));
}

void KsOrganizationLoginPage::slotLoginResult(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("slotLoginResult"));
}
