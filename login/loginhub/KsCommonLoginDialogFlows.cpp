// Login results, requests and the flows the dialog steers. The wiring reaches these slots
// already; their handling is not written yet, so each takes no action.
#include "KsCommonLoginDialog.h"

void KsCommonLoginDialog::sltHttpNetError(QString mark)
{
    Q_UNUSED(mark)
}

void KsCommonLoginDialog::sltHttpAuthenticateError() { }

void KsCommonLoginDialog::sltHttpConnectError() { }

void KsCommonLoginDialog::slthttptimeout() { }

void KsCommonLoginDialog::sltInfoMain(QJsonObject reply)
{
    Q_UNUSED(reply)
}

void KsCommonLoginDialog::sltCodeLoginInfoMain(QJsonObject reply)
{
    Q_UNUSED(reply)
}

void KsCommonLoginDialog::sltOylaUidConvertToken(bool success, QJsonObject data)
{
    Q_UNUSED(success)
    Q_UNUSED(data)
}

void KsCommonLoginDialog::sltLoginProcess(QString username, QString password, int rememberMe, bool issign)
{
    Q_UNUSED(username)
    Q_UNUSED(password)
    Q_UNUSED(rememberMe)
    Q_UNUSED(issign)
}

void KsCommonLoginDialog::sltQuckLoginProcess(QString uid, QString token, bool rememberMe, bool issign)
{
    Q_UNUSED(uid)
    Q_UNUSED(token)
    Q_UNUSED(rememberMe)
    Q_UNUSED(issign)
}

void KsCommonLoginDialog::sltCheckUserExist(QString mobile)
{
    Q_UNUSED(mobile)
}

void KsCommonLoginDialog::slotCheckMobileFormatByApi(QString mobile)
{
    Q_UNUSED(mobile)
}

void KsCommonLoginDialog::slotCheckMobileOrEmailCode(QString mobileOrEmail, QString code)
{
    Q_UNUSED(mobileOrEmail)
    Q_UNUSED(code)
}

void KsCommonLoginDialog::sltSendCheckCode(QString account, bool isMobile, QString type)
{
    Q_UNUSED(account)
    Q_UNUSED(isMobile)
    Q_UNUSED(type)
}

void KsCommonLoginDialog::slotSendVoiceCode(QString mobile, QString uid)
{
    Q_UNUSED(mobile)
    Q_UNUSED(uid)
}

void KsCommonLoginDialog::slotGotoDoReg(QString username, QString code, QString password, int usertype)
{
    Q_UNUSED(username)
    Q_UNUSED(code)
    Q_UNUSED(password)
    Q_UNUSED(usertype)
}

void KsCommonLoginDialog::sltDoReg(int code, QString message, QString username)
{
    Q_UNUSED(code)
    Q_UNUSED(message)
    Q_UNUSED(username)
}

void KsCommonLoginDialog::sltonResetPwd(QString mobile, QString code)
{
    Q_UNUSED(mobile)
    Q_UNUSED(code)
}

void KsCommonLoginDialog::sltDoResetPwd(QString newPassword)
{
    Q_UNUSED(newPassword)
}

void KsCommonLoginDialog::sltmodfiypassword(int code, QString message)
{
    Q_UNUSED(code)
    Q_UNUSED(message)
}

void KsCommonLoginDialog::sltgetAllSubjects() { }

void KsCommonLoginDialog::sltGetAllSubjects(QVariantList subjects)
{
    Q_UNUSED(subjects)
}

void KsCommonLoginDialog::sltGetSubjects(QVariantMap subject)
{
    Q_UNUSED(subject)
}

void KsCommonLoginDialog::sltGetGrades(QString subjectId)
{
    Q_UNUSED(subjectId)
}

void KsCommonLoginDialog::sltFindSchoolInfo(
    QString cityName, QString districtName, QString keyword, int limit, int currentPage)
{
    Q_UNUSED(cityName)
    Q_UNUSED(districtName)
    Q_UNUSED(keyword)
    Q_UNUSED(limit)
    Q_UNUSED(currentPage)
}

void KsCommonLoginDialog::sltGetCityInfo(int pid, int level)
{
    Q_UNUSED(pid)
    Q_UNUSED(level)
}

void KsCommonLoginDialog::sltCreateSchoolInfo(int areaId, QString schoolName)
{
    Q_UNUSED(areaId)
    Q_UNUSED(schoolName)
}

void KsCommonLoginDialog::sltSaveMoreUserInfoMakeTwo(QString uid, QString realname, QString subject, QString grade,
    QString subjectid, QString gradeid, QString usertype, QString issign)
{
    Q_UNUSED(uid)
    Q_UNUSED(realname)
    Q_UNUSED(subject)
    Q_UNUSED(grade)
    Q_UNUSED(subjectid)
    Q_UNUSED(gradeid)
    Q_UNUSED(usertype)
    Q_UNUSED(issign)
}

void KsCommonLoginDialog::sltSaveMoreUserInfoMakeThree(
    QString uid, QString usertype, QString schoolid, QString schoolname, QString areaid)
{
    Q_UNUSED(uid)
    Q_UNUSED(usertype)
    Q_UNUSED(schoolid)
    Q_UNUSED(schoolname)
    Q_UNUSED(areaid)
}

void KsCommonLoginDialog::sltGoToLoginSelf(bool flag, QString message, QJsonObject profile)
{
    Q_UNUSED(flag)
    Q_UNUSED(message)
    Q_UNUSED(profile)
}

void KsCommonLoginDialog::sltQueryBrenuConnection() { }

void KsCommonLoginDialog::sltStartCodeLogin(QString enstr, QString actiontype)
{
    Q_UNUSED(enstr)
    Q_UNUSED(actiontype)
}

void KsCommonLoginDialog::sltCodeLoginTimeOut() { }

void KsCommonLoginDialog::sltAutoUpanLogin(QString usertoken)
{
    Q_UNUSED(usertoken)
}

void KsCommonLoginDialog::sltAutoFaceLogin(QString usertoken)
{
    Q_UNUSED(usertoken)
}

void KsCommonLoginDialog::sltAutoFaceLoginProcess(QString token)
{
    Q_UNUSED(token)
}

void KsCommonLoginDialog::slotPollingFaceRegResulut(QString token, QString host)
{
    Q_UNUSED(token)
    Q_UNUSED(host)
}

void KsCommonLoginDialog::sltQueryOrganization() { }

void KsCommonLoginDialog::sltQueryOrganizationLogin(
    QString username, QString password, QString ulogintype, int usertype, int rememberMe)
{
    Q_UNUSED(username)
    Q_UNUSED(password)
    Q_UNUSED(ulogintype)
    Q_UNUSED(usertype)
    Q_UNUSED(rememberMe)
}

void KsCommonLoginDialog::sltGoToOrganizationBind(QString ulogintype, QString uopenid)
{
    Q_UNUSED(ulogintype)
    Q_UNUSED(uopenid)
}

void KsCommonLoginDialog::sltGotoOrganizationBindByUserName(
    QString username, QString password, QString ulogintype, QString uopenid)
{
    Q_UNUSED(username)
    Q_UNUSED(password)
    Q_UNUSED(ulogintype)
    Q_UNUSED(uopenid)
}

void KsCommonLoginDialog::sltShowMakePanOkWidget(QString messageOne, QString messageTwo)
{
    Q_UNUSED(messageOne)
    Q_UNUSED(messageTwo)
}

void KsCommonLoginDialog::slotGoToNoGeneralTips(QString message, QString type)
{
    Q_UNUSED(message)
    Q_UNUSED(type)
}

void KsCommonLoginDialog::sltWarningClose(QString type)
{
    Q_UNUSED(type)
}

void KsCommonLoginDialog::sltGoToDownloadAppCodePage() { }

void KsCommonLoginDialog::sltGoToDownloadAppCodePageFromOrganizationBind() { }

void KsCommonLoginDialog::slotOpenAgreement() { }

void KsCommonLoginDialog::sltGetNetworkStatusbythread(QString type)
{
    Q_UNUSED(type)
}
