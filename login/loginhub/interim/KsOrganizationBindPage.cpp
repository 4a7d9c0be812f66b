/*
 * Implements the bind page's interface: it keeps the settings and the bind type and open id, and
 * records each call's name.
 */
#include "KsOrganizationBindPage.h"

KsOrganizationBindPage::KsOrganizationBindPage(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    setObjectName(QStringLiteral("KsOrganizationBindPage"));
}

void KsOrganizationBindPage::initWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initWidget"));
    m_settings = settings;
}

// A later call overwrites both values; the record shows only "setBindInfo", not what was passed.
void KsOrganizationBindPage::setBindInfo(const QString &ulogintype, const QString &uopenid)
{
    record(QStringLiteral("setBindInfo"));
    m_bindType = ulogintype;
    m_bindOpenId = uopenid;
}

void KsOrganizationBindPage::slotLoginResult(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("slotLoginResult"));
}
