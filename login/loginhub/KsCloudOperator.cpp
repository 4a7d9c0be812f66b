/*
 * Relays a KsCloudApi to the rest of the login plug-in. The constructor creates the API object as
 * a child and connects every API signal to the matching operator signal, signal to signal, so
 * emissions pass through with their arguments unchanged. Each public method hands its arguments
 * straight to the method of the same name on the API. gradeIdByName is the only one that returns a
 * value. The other methods return nothing, and a caller sees an outcome only through a relayed
 * signal. A caller must therefore connect to the operator before it calls, because an emission
 * made before a connection exists is not delivered to it.
 */
#include "KsCloudOperator.h"

#include "KsCloudApi.h"

// The API object has this operator as its Qt parent, so it is deleted with the operator. It is
// built in the initializer list, so it already exists when the connections below are made.
KsCloudOperator::KsCloudOperator(QObject *parent)
    : QObject(parent)
    , m_api(new KsCloudApi(this))
{
    // Signal-to-signal connections with the default type: a direct call when both objects live in
    // the same thread, and a queued one across threads. No slot of the operator takes part.
    connect(m_api, &KsCloudApi::sglHttpNetError, this, &KsCloudOperator::sigHttpNetError);
    connect(m_api, &KsCloudApi::sglHttpAuthenticateError, this, &KsCloudOperator::sigHttpAuthenticateError);
    connect(m_api, &KsCloudApi::sglHttpConnectError, this, &KsCloudOperator::sigHttpConnectError);
    // The names are paired as they stand, and the prefixes differ on the two sides. For example,
    // the API's slghttptimeout feeds the operator's sighttptimeout, while sglHttpNetError feeds
    // sigHttpNetError.
    connect(m_api, &KsCloudApi::slghttptimeout, this, &KsCloudOperator::sighttptimeout);
    connect(m_api, &KsCloudApi::slgInsertCloudResDownloadFinished, this, &KsCloudOperator::sigInsertCloudResDownloadFinished);
    // From here on, most operator signals keep exactly the API's signal name.
    connect(m_api, &KsCloudApi::sglCheckMobileOrEmailCode, this, &KsCloudOperator::sglCheckMobileOrEmailCode);
    connect(m_api, &KsCloudApi::sglcheckcode, this, &KsCloudOperator::sglcheckcode);
    connect(m_api, &KsCloudApi::sglgetSendVoiceCode, this, &KsCloudOperator::sglgetSendVoiceCode);
    connect(m_api, &KsCloudApi::sglmodfiypassword, this, &KsCloudOperator::sglmodfiypassword);
    connect(m_api, &KsCloudApi::sigCheckReg, this, &KsCloudOperator::sigCheckReg);
    connect(m_api, &KsCloudApi::sigDoReg, this, &KsCloudOperator::sigDoReg);
    connect(m_api, &KsCloudApi::sglContainSchoolInfo, this, &KsCloudOperator::sglContainSchoolInfo);
    connect(m_api, &KsCloudApi::sglfindSchoolInfo, this, &KsCloudOperator::sglfindSchoolInfo);
    connect(m_api, &KsCloudApi::sglGetGrades, this, &KsCloudOperator::sglGetGrades);
    connect(m_api, &KsCloudApi::sglGetAllSubjects, this, &KsCloudOperator::sglGetAllSubjects);
    connect(m_api, &KsCloudApi::sglGetCityInfo, this, &KsCloudOperator::sglGetCityInfo);
    connect(m_api, &KsCloudApi::sglGetSubjects, this, &KsCloudOperator::sglGetSubjects);
    connect(m_api, &KsCloudApi::sigloginResult, this, &KsCloudOperator::sigloginResult);
    connect(m_api, &KsCloudApi::sigInfoMain, this, &KsCloudOperator::sigInfoMain);
    connect(m_api, &KsCloudApi::sigCodeLoginInfoMain, this, &KsCloudOperator::sigCodeLoginInfoMain);
    connect(m_api, &KsCloudApi::sigCodeLoginResult, this, &KsCloudOperator::sigCodeLoginResult);
    connect(m_api, &KsCloudApi::sglCheckLoginPhoneresult, this, &KsCloudOperator::sglCheckLoginPhoneresult);
    connect(m_api, &KsCloudApi::sigCheckUidAndToken, this, &KsCloudOperator::sigCheckUidAndToken);
    connect(m_api, &KsCloudApi::sglsendmcoderesult, this, &KsCloudOperator::sglsendmcoderesult);
    connect(m_api, &KsCloudApi::sglMoreInfoMakeTwo, this, &KsCloudOperator::sglMoreInfoMakeTwo);
    connect(m_api, &KsCloudApi::sglMoreInfoMakeThree, this, &KsCloudOperator::sglMoreInfoMakeThree);
    connect(m_api, &KsCloudApi::sglCheckUserExist, this, &KsCloudOperator::sglCheckUserExist);
    connect(m_api, &KsCloudApi::sglOylaUidConvertToken, this, &KsCloudOperator::sglOylaUidConvertToken);
    connect(m_api, &KsCloudApi::sigMakeUpanLogin, this, &KsCloudOperator::sigMakeUpanLogin);
    connect(m_api, &KsCloudApi::sglReturnOrganizationInfo, this, &KsCloudOperator::sglReturnOrganizationInfo);
    connect(m_api, &KsCloudApi::sglGoToOrganizationBind, this, &KsCloudOperator::sglGoToOrganizationBind);
    connect(m_api, &KsCloudApi::sglCheckMobileFormatReturn, this, &KsCloudOperator::sglCheckMobileFormatReturn);
    connect(m_api, &KsCloudApi::sglStremoraAdminDetailReturn, this, &KsCloudOperator::sglStremoraAdminDetailReturn);
    connect(m_api, &KsCloudApi::sglFaceRegResultReturn, this, &KsCloudOperator::sglFaceRegResultReturn);
    // A new API signal is relayed only if it gets both a signal declaration in the header and a
    // connect line here. Otherwise its emissions stop at the API object.
    connect(m_api, &KsCloudApi::sglLoginTokenReturn, this, &KsCloudOperator::sglLoginTokenReturn);
}

// rememberMe is an int here but a bool in quckLoginProcess. Each value is forwarded with its own
// type.
void KsCloudOperator::loginProcess(const QString &username, const QString &password, int rememberMe, bool issign)
{
    m_api->loginProcess(username, password, rememberMe, issign);
}

void KsCloudOperator::checkMakeUpanLogin(const QString &username, const QString &password)
{
    m_api->checkMakeUpanLogin(username, password);
}

void KsCloudOperator::autoFaceLogin(const QString &usertoken)
{
    m_api->autoFaceLogin(usertoken);
}

void KsCloudOperator::autoUpanLogin(const QString &usertoken)
{
    m_api->autoUpanLogin(usertoken);
}

void KsCloudOperator::quckLoginProcess(const QString &uid, const QString &token, bool rememberMe, bool issign)
{
    m_api->quckLoginProcess(uid, token, rememberMe, issign);
}

void KsCloudOperator::loginToken(const QString &uid)
{
    m_api->loginToken(uid);
}

void KsCloudOperator::oylaUidConvertToken(const QJsonObject &record)
{
    m_api->oylaUidConvertToken(record);
}

void KsCloudOperator::startCodeLogin(const QString &enstr, const QString &actiontype)
{
    m_api->startCodeLogin(enstr, actiontype);
}

void KsCloudOperator::queryOrganization()
{
    m_api->queryOrganization();
}

// The argument order here (ulogintype, usertype, rememberMe) differs from
// bindOrganizationByUserName (rememberMe, usertype, ulogintype, uopenid). Both are forwarded
// positionally, so callers must follow each signature exactly.
void KsCloudOperator::queryOrganizationLogin(const QString &username, const QString &password, const QString &ulogintype, int usertype, int rememberMe)
{
    m_api->queryOrganizationLogin(username, password, ulogintype, usertype, rememberMe);
}

void KsCloudOperator::bindOrganizationByUserName(const QString &username, const QString &password, int rememberMe, int usertype, const QString &ulogintype, const QString &uopenid)
{
    m_api->bindOrganizationByUserName(username, password, rememberMe, usertype, ulogintype, uopenid);
}

void KsCloudOperator::checkMobileFormatByApi(const QString &mobile)
{
    m_api->checkMobileFormatByApi(mobile);
}

void KsCloudOperator::checkUserExist(const QString &mobile)
{
    m_api->checkUserExist(mobile);
}

void KsCloudOperator::sendCheckCode(const QString &account, bool isMobile, const QString &type)
{
    m_api->sendCheckCode(account, isMobile, type);
}

void KsCloudOperator::sendVoiceCode(const QString &mobile, const QString &uid)
{
    m_api->sendVoiceCode(mobile, uid);
}

void KsCloudOperator::checkMobileOrEmailCode(const QString &mobileOrEmail, const QString &code)
{
    m_api->checkMobileOrEmailCode(mobileOrEmail, code);
}

void KsCloudOperator::gotoDoReg(const QString &username, const QString &code, const QString &password, int usertype)
{
    m_api->gotoDoReg(username, code, password, usertype);
}

void KsCloudOperator::doResetPwd(const QString &emailormobile, const QString &code, const QString &newpassword)
{
    m_api->doResetPwd(emailormobile, code, newpassword);
}

// The host argument goes to the API together with the token. Any result arrives through the
// relayed sglFaceRegResultReturn signal.
void KsCloudOperator::pollingFaceRegResult(const QString &token, const QString &host)
{
    m_api->pollingFaceRegResult(token, host);
}

void KsCloudOperator::getAllSubjects()
{
    m_api->getAllSubjects();
}

void KsCloudOperator::getGrades(const QString &subjectId)
{
    m_api->getGrades(subjectId);
}

// The only synchronous query in the operator. It is const because it only reads through the
// pointer.
QString KsCloudOperator::gradeIdByName(const QString &gradeName) const
{
    // Returns whatever the API returns, including its answer for a name it does not know.
    return m_api->gradeIdByName(gradeName);
}

void KsCloudOperator::getCityInfo(int pid, int level)
{
    m_api->getCityInfo(pid, level);
}

void KsCloudOperator::findSchoolInfo(const QString &cityName, const QString &districtName, const QString &keyword, int limit, int currentpage)
{
    m_api->findSchoolInfo(cityName, districtName, keyword, limit, currentpage);
}

void KsCloudOperator::createSchoolInfo(int areaId, const QString &schoolName)
{
    m_api->createSchoolInfo(areaId, schoolName);
}

// Every field is passed as a string, including usertype and issign. These are ints or bools in
// other calls.
void KsCloudOperator::saveMoreUserInfoMakeTwo(const QString &uid, const QString &realname, const QString &subject, const QString &grade, const QString &subjectid, const QString &gradeid, const QString &usertype, const QString &issign)
{
    m_api->saveMoreUserInfoMakeTwo(uid, realname, subject, grade, subjectid, gradeid, usertype, issign);
}

void KsCloudOperator::saveMoreUserInfoMakeThree(const QString &uid, const QString &usertype, const QString &schoolid, const QString &schoolname, const QString &areaid)
{
    m_api->saveMoreUserInfoMakeThree(uid, usertype, schoolid, schoolname, areaid);
}

// No arguments and no return value, like getAllSubjects and queryOrganization.
void KsCloudOperator::queryBrenuConnection()
{
    m_api->queryBrenuConnection();
}
