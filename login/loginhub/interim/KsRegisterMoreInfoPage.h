#pragma once

#include "KsInterimPage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QVariant>

// Stand-in for the profile page after login: the dialog's protocol and signals, no form yet.
class KsRegisterMoreInfoPage : public KsInterimPage
{
    Q_OBJECT

public:
    KsRegisterMoreInfoPage(double scale, QWidget *parent = nullptr);

    void initWidget(const QMap<QString, QVariant> &settings);

signals:
    void sigGetGrades(QString);
    void sigFindSchoolInfo(QString, QString, QString, int, int);
    void sigSaveMoreUserInfoMakeTwo(QString, QString, QString, QString, QString, QString, QString, QString);
    void sigSaveMoreUserInfoMakeThree(QString, QString, QString, QString, QString);
    void sigGoToLoginSelf(bool, QString, QJsonObject);
    void sigGetCityInfo(int, int);
    void sigCreateSchoolInfo(int, QString);
    void sigCloseWindow(bool);

public slots:
    void sltGetAllSubjects(QVariantList a0);
    void sltGetGrades(QVariantList a0);
    void sltFindSchoolInfo(QVariantList a0);
    void sltGetCityInfo(QJsonArray a0);
    void sltContainSchoolInfo(bool a0);
    void sltMoreInfoMakeTwo(bool a0, QString a1);
    void sltMoreInfoMakeThree(bool a0, QString a1);
    void sltGetSubjects(QVariantMap a0);
    void slotHttpNetError(bool a0, QString a1);

private:
    QMap<QString, QVariant> m_settings;
};
