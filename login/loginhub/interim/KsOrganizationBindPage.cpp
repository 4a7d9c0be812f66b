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

void KsOrganizationBindPage::setBindInfo(const QString &ulogintype, const QString &uopenid)
{
    record(QStringLiteral("setBindInfo"));
    m_bindType = ulogintype;
    m_bindOpenId = uopenid;
}

void KsOrganizationBindPage::slotLoginResult(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotLoginResult"));
}
