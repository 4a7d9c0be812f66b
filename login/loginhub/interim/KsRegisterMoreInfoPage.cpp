#include "KsRegisterMoreInfoPage.h"

KsRegisterMoreInfoPage::KsRegisterMoreInfoPage(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    setObjectName(QStringLiteral("KsRegisterMoreInfoPage"));
}

void KsRegisterMoreInfoPage::initWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initWidget"));
    m_settings = settings;
}

void KsRegisterMoreInfoPage::sltGetAllSubjects(QVariantList a0)
{
    Q_UNUSED(a0)
    record(QStringLiteral("sltGetAllSubjects"));
}

void KsRegisterMoreInfoPage::sltGetGrades(QVariantList a0)
{
    Q_UNUSED(a0)
    record(QStringLiteral("sltGetGrades"));
}

void KsRegisterMoreInfoPage::sltFindSchoolInfo(QVariantList a0)
{
    Q_UNUSED(a0)
    record(QStringLiteral("sltFindSchoolInfo"));
}

void KsRegisterMoreInfoPage::sltGetCityInfo(QJsonArray a0)
{
    Q_UNUSED(a0)
    record(QStringLiteral("sltGetCityInfo"));
}

void KsRegisterMoreInfoPage::sltContainSchoolInfo(bool a0)
{
    Q_UNUSED(a0)
    record(QStringLiteral("sltContainSchoolInfo"));
}

void KsRegisterMoreInfoPage::sltMoreInfoMakeTwo(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("sltMoreInfoMakeTwo"));
}

void KsRegisterMoreInfoPage::sltMoreInfoMakeThree(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("sltMoreInfoMakeThree"));
}

void KsRegisterMoreInfoPage::sltGetSubjects(QVariantMap a0)
{
    Q_UNUSED(a0)
    record(QStringLiteral("sltGetSubjects"));
}

void KsRegisterMoreInfoPage::slotHttpNetError(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotHttpNetError"));
}
