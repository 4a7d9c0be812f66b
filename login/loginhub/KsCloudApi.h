/*
 * Serves the login plug-in's account requests. Callers use the public request methods and listen
 * to the signals. Replies come in through sltRequestReturn and sltRequestError, are routed by mark
 * through the private handler table to one on… method each, and those methods emit the results.
 * The private fields hold the state that spans a request and its reply: which login asked, the
 * record to hand back, the grade and subject caches, the school name to match and the search
 * throttle.
 */
#pragma once

#include "KsCloudSign.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QVariant>

class KsCloudAiOpt;
class KsCloudOperator;
class KsCloudOpt;
class KsCloudOrgOpt;
class KsCloudOylaInterface;
class QTimer;

// The account service of the login plug-in: each operation sends one request through one of the
// four transports; each reply is routed by its mark (the request path) to a handler and leaves
// as exactly one signal.
class KsCloudApi : public QObject
{
    Q_OBJECT
public:
    // The parent must be a KsCloudOperator. All transports and the search timer are created as
    // children of this object.
    explicit KsCloudApi(KsCloudOperator *parent);

    // Login road.
    void loginProcess(const QString &username, const QString &password, int rememberMe, bool issign);
    void checkMakeUpanLogin(const QString &username, const QString &password);
    void autoFaceLogin(const QString &usertoken);
    void autoUpanLogin(const QString &usertoken);
    void quckLoginProcess(const QString &uid, const QString &token, bool rememberMe, bool issign);
    void loginToken(const QString &uid);
    void oylaUidConvertToken(const QJsonObject &record);
    void startCodeLogin(const QString &enstr, const QString &actiontype);
    void queryOrganization();
    void queryOrganizationLogin(const QString &username, const QString &password, const QString &ulogintype,
        int usertype, int rememberMe);
    void bindOrganizationByUserName(const QString &username, const QString &password, int rememberMe, int usertype,
        const QString &ulogintype, const QString &uopenid);

    // Verification, registration, profile and reference data.
    void checkMobileFormatByApi(const QString &mobile);
    void checkUserExist(const QString &mobile);
    void sendCheckCode(const QString &account, bool isMobile, const QString &type);
    void sendVoiceCode(const QString &mobile, const QString &uid);
    void checkMobileOrEmailCode(const QString &mobileOrEmail, const QString &code);
    void gotoDoReg(const QString &username, const QString &code, const QString &password, int usertype);
    void doResetPwd(const QString &emailormobile, const QString &code, const QString &newpassword);
    void pollingFaceRegResult(const QString &token, const QString &host);
    void getAllSubjects();
    void getGrades(const QString &subjectId);
    // Works only on grades already fetched by getGrades, and returns an empty string for an
    // unknown name.
    QString gradeIdByName(const QString &gradeName) const;
    void getCityInfo(int pid, int level);
    // At most one search goes out per interval; the latest call held back in between is sent when
    // the interval ends.
    void findSchoolInfo(
        const QString &cityName, const QString &districtName, const QString &keyword, int limit, int currentpage);
    void createSchoolInfo(int areaId, const QString &schoolName);
    void saveMoreUserInfoMakeTwo(const QString &uid, const QString &realname, const QString &subject,
        const QString &grade, const QString &subjectid, const QString &gradeid, const QString &usertype,
        const QString &issign);
    void saveMoreUserInfoMakeThree(const QString &uid, const QString &usertype, const QString &schoolid,
        const QString &schoolname, const QString &areaid);
    void queryBrenuConnection();

    // The transports, for tests and benchmarks that look at their managers.
    KsCloudOpt *accountTransport() const { return m_cloudOpt; }
    KsCloudOrgOpt *organisationTransport() const { return m_orgOpt; }

public slots:
    // mark selects the handler, and requestUrl is passed on to it; onGrades and onCities read
    // their query from it.
    void sltRequestReturn(const QString &mark, QJsonObject jsonObj, const QString &requestUrl);
    // Turns a failure on a known mark into sglHttpNetError carrying that mark.
    void sltRequestError(const QString &mark, int errorCode, const QString &requestUrl);
    // Ends the school-search window and sends any held search.
    void handletimeOut();

signals:
    // Carries the mark of the failed request, which is its path.
    void sglHttpNetError(QString mark);
    void sglHttpAuthenticateError();
    void sglHttpConnectError();
    void slghttptimeout();
    void slgInsertCloudResDownloadFinished(int, QString);
    void sglCheckMobileOrEmailCode(bool, QString);
    void sglcheckcode(int, QString);
    void sglgetSendVoiceCode(bool, QString);
    void sglsendmcoderesult(int, QString);
    void sglmodfiypassword(int, QString);
    void sigCheckReg(int, QString, QString);
    void sigDoReg(int, QString, QString);
    void sglContainSchoolInfo(bool);
    void sglfindSchoolInfo(QVariantList);
    void sglGetGrades(QVariantList);
    void sglGetAllSubjects(QVariantList);
    void sglGetSubjects(QVariantMap);
    void sglGetCityInfo(QJsonArray);
    void sigloginResult(bool, QString);
    void sigInfoMain(QJsonObject jsonObj);
    void sigCodeLoginInfoMain(QJsonObject jsonObj);
    void sigCodeLoginResult(bool, QString);
    void sglCheckLoginPhoneresult(int, QString);
    void sigCheckUidAndToken(bool, QString);
    void sglMoreInfoMakeTwo(bool, QString);
    void sglMoreInfoMakeThree(bool, QString);
    void sglCheckUserExist(bool, QString);
    void sglOylaUidConvertToken(bool, QJsonObject);
    void sigMakeUpanLogin(bool bSucess, QJsonObject data, QString message);
    void sglReturnOrganizationInfo(bool bSucess, QJsonArray infos);
    void sglGoToOrganizationBind(QString ulogintype, QString uopenid);
    void sglCheckMobileFormatReturn(bool, QString data, QString message);
    void sglStremoraAdminDetailReturn(bool bSucess, QJsonObject data, QString message);
    void sglFaceRegResultReturn(int code, int result, QString message);
    void sglLoginTokenReturn(bool, QString data, QString message);

private:
    using Handler = void (KsCloudApi::*)(QJsonObject &reply, const QString &requestUrl);
    // Maps each mark to its handler. A path absent here gets neither a handler nor a net-error
    // signal.
    static const QHash<QString, Handler> &handlers();
    // Works for any transport that has all five signals used in its body.
    template<class Transport> void connectTransport(Transport *transport);
    // Sends the search and opens the throttle window.
    void sendSchoolSearch(const QStringMap &params);
    // Assembles the grade entries from m_gradeCache and m_gradeNames.
    QVariantList gradeList() const;

    void onLogin(QJsonObject &reply, const QString &url);
    void onUpanTokenLogin(QJsonObject &reply, const QString &url);
    void onTokenLogin(QJsonObject &reply, const QString &url);
    void onLoginToken(QJsonObject &reply, const QString &url);
    void onOylaToken(QJsonObject &reply, const QString &url);
    void onCodeLogin(QJsonObject &reply, const QString &url);
    void onOrganizations(QJsonObject &reply, const QString &url);
    void onOrganizationLogin(QJsonObject &reply, const QString &url);
    void onOrganizationBind(QJsonObject &reply, const QString &url);
    void onCheckMobileFormat(QJsonObject &reply, const QString &url);
    void onCheckMobile(QJsonObject &reply, const QString &url);
    void onSendCode(QJsonObject &reply, const QString &url);
    void onVoiceCode(QJsonObject &reply, const QString &url);
    void onCheckCode(QJsonObject &reply, const QString &url);
    void onRegister(QJsonObject &reply, const QString &url);
    void onResetPassword(QJsonObject &reply, const QString &url);
    void onFaceRegStatus(QJsonObject &reply, const QString &url);
    void onSubjects(QJsonObject &reply, const QString &url);
    void onGrades(QJsonObject &reply, const QString &url);
    void onCities(QJsonObject &reply, const QString &url);
    void onSchoolSearch(QJsonObject &reply, const QString &url);
    void onSchoolCheck(QJsonObject &reply, const QString &url);
    void onMakeTwo(QJsonObject &reply, const QString &url);
    void onMakeThree(QJsonObject &reply, const QString &url);
    void onAdminDetail(QJsonObject &reply, const QString &url);

    // Account host: logins, codes, registration, profile and reference data.
    KsCloudOpt *m_cloudOpt;
    // Sister-brand transport; only startCodeLogin sends through it.
    KsCloudOylaInterface *m_oyla;
    // The scan-code poll out on the wire, if any: one at a time, so its answers come in turn.
    QElapsedTimer m_codePollOut;
    // AI transport, with its host named per call; only pollingFaceRegResult uses it.
    KsCloudAiOpt *m_aiOpt;
    // Organisation list, organisation login and binding.
    KsCloudOrgOpt *m_orgOpt;
    // True from a search send until its window ends.
    bool m_searchBusy = false;
    // Child timer, started in sendSchoolSearch and stopped in handletimeOut.
    QTimer *m_searchTimer;
    // The latest search dropped inside the window: sent when the window ends.
    QStringMap m_pendingSearch;
    // Set while m_pendingSearch holds a search not yet sent.
    bool m_hasPendingSearch = false;
    // Maps grade id to grade name for one subject, plus a "subjectid" key naming that subject.
    QMap<QString, QVariant> m_gradeCache;
    // Grade names in the order the server sent them.
    QList<QVariant> m_gradeNames;
    // Maps subject id to subject name, sorted by id.
    QMap<QString, QVariant> m_subjects;
    // Subject ids in the order the server sent them.
    QList<QString> m_subjectIds;
    // The school name that onSchoolCheck matches against.
    QString m_schoolToMatch;
    // The record passed to oylaUidConvertToken, handed back with its token.
    QJsonObject m_keptRecord;
    // Holds "login" unless checkMakeUpanLogin was the last to post to the login path; read by
    // onLogin.
    QString m_loginMark = QStringLiteral("login");
    // Set to FaceLogin or UpanLogin by the token login that asked, and cleared after a successful
    // answer.
    QString m_loginKind;
};
