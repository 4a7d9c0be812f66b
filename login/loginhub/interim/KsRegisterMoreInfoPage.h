/*
 * Declares the profile page's signals and slots. The request signals, such as sigGetGrades and
 * sigFindSchoolInfo, pair with reply slots of matching names. Counts of connections are read
 * through receiverCount with the full normalised signature, for example "sigGetCityInfo(int,int)",
 * since signals are told apart by parameters as well as by name.
 */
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
    void sltGetAllSubjects(QVariantList list);
    void sltGetGrades(QVariantList list);
    void sltFindSchoolInfo(QVariantList list);
    void sltGetCityInfo(QJsonArray array);
    void sltContainSchoolInfo(bool flag);
    void sltMoreInfoMakeTwo(bool flag, QString text);
    void sltMoreInfoMakeThree(bool flag, QString text);
    void sltGetSubjects(QVariantMap map);
    void slotHttpNetError(bool flag, QString text);

private:
    QMap<QString, QVariant> m_settings;
};
