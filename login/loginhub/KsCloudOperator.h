/*
 * Declares the operator's interface. The public request methods mirror the API's methods, the
 * signals mirror the API's signals, and one private pointer holds the API object that the
 * constructor creates. Nothing in the header uses KsCloudApi beyond that pointer.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QVariant>

// A forward declaration is enough here because only a pointer is stored and returned. Code that
// dereferences api() must include KsCloudApi.h itself.
class KsCloudApi;

// The account API as the rest of the login plug-in sees it: the same operations, forwarded at
// once, and every signal of its own API object relayed. Each operator has its own API object,
// transports and caches, so the answers of one never reach the users of another.
class KsCloudOperator : public QObject
{
    Q_OBJECT
public:
    // With no parent, whoever creates the operator must delete it. With a parent, Qt deletes it
    // along with its API object.
    explicit KsCloudOperator(QObject *parent = nullptr);

    void loginProcess(const QString &username, const QString &password, int rememberMe, bool issign);
    void checkMakeUpanLogin(const QString &username, const QString &password);
    void autoFaceLogin(const QString &usertoken);
    void autoUpanLogin(const QString &usertoken);
    // The misspelled name matches the API method it forwards to, so it must stay as it is.
    void quckLoginProcess(const QString &uid, const QString &token, bool rememberMe, bool issign);
    void loginToken(const QString &uid);
    // The record is handed over as a whole JSON object. The outcome comes back on
    // sglOylaUidConvertToken together with a JSON object.
    void oylaUidConvertToken(const QJsonObject &record);
    void startCodeLogin(const QString &enstr, const QString &actiontype);
    void queryOrganization();
    void queryOrganizationLogin(const QString &username, const QString &password, const QString &ulogintype, int usertype, int rememberMe);
    void bindOrganizationByUserName(const QString &username, const QString &password, int rememberMe, int usertype, const QString &ulogintype, const QString &uopenid);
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
    // The only member that answers directly instead of through a signal.
    QString gradeIdByName(const QString &gradeName) const;
    void getCityInfo(int pid, int level);
    void findSchoolInfo(const QString &cityName, const QString &districtName, const QString &keyword, int limit, int currentpage);
    void createSchoolInfo(int areaId, const QString &schoolName);
    void saveMoreUserInfoMakeTwo(const QString &uid, const QString &realname, const QString &subject, const QString &grade, const QString &subjectid, const QString &gradeid, const QString &usertype, const QString &issign);
    void saveMoreUserInfoMakeThree(const QString &uid, const QString &usertype, const QString &schoolid, const QString &schoolname, const QString &areaid);
    void queryBrenuConnection();

    // The API object, for tests and benchmarks that look at its transports.
    KsCloudApi *api() const { return m_api; }

signals:
    // Carries a text mark. The two error signals after it carry nothing.
    void sigHttpNetError(QString mark);
    void sigHttpAuthenticateError();
    void sigHttpConnectError();
    void sighttptimeout();
    // Several signals leave their parameters unnamed. Their meaning is fixed by the API signal
    // each one relays.
    void sigInsertCloudResDownloadFinished(int, QString);
    void sglCheckMobileOrEmailCode(bool, QString);
    void sglcheckcode(int, QString);
    void sglgetSendVoiceCode(bool, QString);
    void sglmodfiypassword(int, QString);
    void sigCheckReg(int, QString, QString);
    void sigDoReg(int, QString, QString);
    void sglContainSchoolInfo(bool);
    void sglfindSchoolInfo(QVariantList);
    void sglGetGrades(QVariantList);
    void sglGetAllSubjects(QVariantList);
    void sglGetCityInfo(QJsonArray);
    void sglGetSubjects(QVariantMap);
    // The login outcome as a flag and a message. sigInfoMain relays the JSON object the API
    // reports alongside it.
    void sigloginResult(bool, QString);
    void sigInfoMain(QJsonObject);
    void sigCodeLoginInfoMain(QJsonObject);
    void sigCodeLoginResult(bool, QString);
    void sglCheckLoginPhoneresult(int, QString);
    void sigCheckUidAndToken(bool, QString);
    void sglsendmcoderesult(int, QString);
    void sglMoreInfoMakeTwo(bool, QString);
    void sglMoreInfoMakeThree(bool, QString);
    void sglCheckUserExist(bool, QString);
    void sglOylaUidConvertToken(bool, QJsonObject);
    // One of the few signals with named parameters: a success flag, the data object and a message.
    void sigMakeUpanLogin(bool bSucess, QJsonObject data, QString message);
    void sglReturnOrganizationInfo(bool, QJsonArray);
    void sglGoToOrganizationBind(QString ulogintype, QString uopenid);
    void sglCheckMobileFormatReturn(bool, QString, QString);
    void sglStremoraAdminDetailReturn(bool bSucess, QJsonObject data, QString message);
    // Two integers, code and result, followed by a message. This is the reply to
    // pollingFaceRegResult.
    void sglFaceRegResultReturn(int code, int result, QString message);
    void sglLoginTokenReturn(bool, QString data, QString message);

private:
    // Set once in the constructor and never reassigned, so it is non-null for the operator's whole
    // lifetime.
    KsCloudApi *m_api;
};
