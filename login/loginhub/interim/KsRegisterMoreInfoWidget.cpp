#include "KsRegisterMoreInfoWidget.h"

KsRegisterMoreInfoWidget::KsRegisterMoreInfoWidget(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    setObjectName(QStringLiteral("KsRegisterMoreInfoWidget"));
}

void KsRegisterMoreInfoWidget::initWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initWidget"));
    m_settings = settings;
}

void KsRegisterMoreInfoWidget::sltGetAllSubjects(QVariantList a0)
{
    Q_UNUSED(a0)
    record(QStringLiteral("sltGetAllSubjects"));
}

void KsRegisterMoreInfoWidget::sltGetGrades(QVariantList a0)
{
    Q_UNUSED(a0)
    record(QStringLiteral("sltGetGrades"));
}

void KsRegisterMoreInfoWidget::sltFindSchoolInfo(QVariantList a0)
{
    Q_UNUSED(a0)
    record(QStringLiteral("sltFindSchoolInfo"));
}

void KsRegisterMoreInfoWidget::sltGetCityInfo(QJsonArray a0)
{
    Q_UNUSED(a0)
    record(QStringLiteral("sltGetCityInfo"));
}

void KsRegisterMoreInfoWidget::sltContainSchoolInfo(bool a0)
{
    Q_UNUSED(a0)
    record(QStringLiteral("sltContainSchoolInfo"));
}

void KsRegisterMoreInfoWidget::sltMoreInfoMakeTwo(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("sltMoreInfoMakeTwo"));
}

void KsRegisterMoreInfoWidget::sltMoreInfoMakeThree(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("sltMoreInfoMakeThree"));
}

void KsRegisterMoreInfoWidget::sltGetSubjects(QVariantMap a0)
{
    Q_UNUSED(a0)
    record(QStringLiteral("sltGetSubjects"));
}

void KsRegisterMoreInfoWidget::slotHttpNetError(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("slotHttpNetError"));
}
