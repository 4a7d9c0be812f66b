/*
 * Implements the same interface as KsRegisterMoreInfoPage under its own class and object name.
 * initWidget keeps the settings and every reply slot records only its name. Since the slot names
 * match the other page's exactly, a check tells the two apart by the object name set in the
 * constructor, not by the record's entries.
 */
#include "KsRegisterMoreInfoWidget.h"

KsRegisterMoreInfoWidget::KsRegisterMoreInfoWidget(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    setObjectName(QStringLiteral("KsRegisterMoreInfoWidget"));
}

// Each call replaces the stored settings and adds one "initWidget" entry.
void KsRegisterMoreInfoWidget::initWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initWidget"));
    m_settings = settings;
}

void KsRegisterMoreInfoWidget::sltGetAllSubjects(QVariantList list)
{
    Q_UNUSED(list)
    record(QStringLiteral("sltGetAllSubjects"));
}

void KsRegisterMoreInfoWidget::sltGetGrades(QVariantList list)
{
    Q_UNUSED(list)
    record(QStringLiteral("sltGetGrades"));
}

void KsRegisterMoreInfoWidget::sltFindSchoolInfo(QVariantList list)
{
    Q_UNUSED(list)
    record(QStringLiteral("sltFindSchoolInfo"));
}

void KsRegisterMoreInfoWidget::sltGetCityInfo(QJsonArray array)
{
    Q_UNUSED(array)
    record(QStringLiteral("sltGetCityInfo"));
}

void KsRegisterMoreInfoWidget::sltContainSchoolInfo(bool flag)
{
    Q_UNUSED(flag)
    record(QStringLiteral("sltContainSchoolInfo"));
}

void KsRegisterMoreInfoWidget::sltMoreInfoMakeTwo(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("sltMoreInfoMakeTwo"));
}

void KsRegisterMoreInfoWidget::sltMoreInfoMakeThree(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("sltMoreInfoMakeThree"));
}

void KsRegisterMoreInfoWidget::sltGetSubjects(QVariantMap map)
{
    Q_UNUSED(map)
    record(QStringLiteral("sltGetSubjects"));
}

// The network error is recorded by name alone, just like the data replies.
void KsRegisterMoreInfoWidget::slotHttpNetError(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("slotHttpNetError"));
}
