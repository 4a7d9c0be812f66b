/*
 * Implements the profile page's interface. It keeps the settings from initWidget, and each reply
 * slot, from subject and grade lists to the school and city data and the two save results, records
 * only its own name. A check reads the entry order to see which replies arrived; the data passed
 * in is not kept.
 */
#include "KsRegisterMoreInfoPage.h"

KsRegisterMoreInfoPage::KsRegisterMoreInfoPage(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    setObjectName(QStringLiteral("KsRegisterMoreInfoPage"));
}

// Each call replaces the stored settings whole and adds one "initWidget" entry.
void KsRegisterMoreInfoPage::initWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initWidget"));
    m_settings = settings;
}

void KsRegisterMoreInfoPage::sltGetAllSubjects(QVariantList list)
{
    Q_UNUSED(list)
    record(QStringLiteral("sltGetAllSubjects"));
}

void KsRegisterMoreInfoPage::sltGetGrades(QVariantList list)
{
    Q_UNUSED(list)
    record(QStringLiteral("sltGetGrades"));
}

void KsRegisterMoreInfoPage::sltFindSchoolInfo(QVariantList list)
{
    Q_UNUSED(list)
    record(QStringLiteral("sltFindSchoolInfo"));
}

void KsRegisterMoreInfoPage::sltGetCityInfo(QJsonArray array)
{
    Q_UNUSED(array)
    record(QStringLiteral("sltGetCityInfo"));
}

void KsRegisterMoreInfoPage::sltContainSchoolInfo(bool flag)
{
    Q_UNUSED(flag)
    record(QStringLiteral("sltContainSchoolInfo"));
}

// The two save-result slots record distinct names, so a check can tell which save step answered.
void KsRegisterMoreInfoPage::sltMoreInfoMakeTwo(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("sltMoreInfoMakeTwo"));
}

void KsRegisterMoreInfoPage::sltMoreInfoMakeThree(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("sltMoreInfoMakeThree"));
}

void KsRegisterMoreInfoPage::sltGetSubjects(QVariantMap map)
{
    Q_UNUSED(map)
    record(QStringLiteral("sltGetSubjects"));
}

void KsRegisterMoreInfoPage::slotHttpNetError(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("slotHttpNetError"));
}
