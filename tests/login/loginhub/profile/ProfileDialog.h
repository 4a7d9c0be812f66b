#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

// Stand-in of the login dialog for the profile form tests: it connects a form by the signal and
// slot texts the dialog uses, records every request and emits the dialog's answers on demand.
class ProfileDialog : public QWidget
{
    Q_OBJECT
public:
    struct Call
    {
        QString slot;
        QVariantList args;
    };

    ProfileDialog();

    // The page's wires, plus the variant's two when withContact.
    void connectForm(QObject *form, bool withContact);

    QList<Call> calls;
    QList<Call> callsTo(const QString &slot) const;
    void clear() { calls.clear(); }

signals:
    void sglGetAllSubjects(QVariantList);
    void sglGetGrades(QVariantList);
    void sglfindSchoolInfo(QVariantList);
    void sglGetCityInfo(QJsonArray);
    void sglContainSchoolInfo(bool);
    void sglMoreInfoMakeTwo(bool, QString);
    void sglMoreInfoMakeThree(bool, QString);
    void sglGetSubjects(QVariantMap);
    void sglHttpNetError(bool, QString);
    void sglStremoraAdminDetailReturn(bool, QJsonObject, QString);

public slots:
    void sltGetGrades(QString subjectId);
    void sltFindSchoolInfo(QString cityName, QString districtName, QString keyword, int limit, int currentpage);
    void sltSaveMoreUserInfoMakeTwo(QString uid, QString realname, QString subject, QString grade, QString subjectid,
        QString gradeid, QString usertype, QString issign);
    void sltSaveMoreUserInfoMakeThree(
        QString uid, QString usertype, QString schoolid, QString schoolname, QString areaid);
    void sltGoToLoginSelf(bool flag, QString message, QJsonObject moreInfo);
    void sltGetCityInfo(int pid, int level);
    void sltCreateSchoolInfo(int selectareaid, QString name);
    void sltCloseWindow(bool flag);
    void sltQueryBrenuConnection();

private:
    void record(const char *slot, const QVariantList &args);
};
