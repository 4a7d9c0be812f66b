/*
 * Implements the account service. Each public operation builds a flat string map and hands it,
 * with one of the path constants below, to the account, sister-brand, organisation or AI
 * transport. Every finish signal lands in sltRequestReturn, which looks up the mark in the
 * handlers() table and calls the matching on… method. That method reads success, message and data
 * from the JSON and emits the plug-in level signal. A few operations leave state for their handler
 * to read back: the login mark and kind, the kept record, the school name to match and the grade
 * cache. School searches are throttled by m_searchTimer, and scan-code polls are gated by
 * m_codePollOut.
 */
#include "KsCloudApi.h"

#include "KsCloudAiOpt.h"
#include "KsCloudOperator.h"
#include "KsCloudOpt.h"
#include "KsCloudOrgOpt.h"
#include "KsCloudOylaInterface.h"
#include "KsLoginTimings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Request paths, relative to whatever host the chosen transport uses. Each one is also the key of
// its handler in handlers(), so changing a path here changes which handler its reply reaches.
const QString kLogin = QStringLiteral("api/userstep/login");
const QString kUpanLogin = QStringLiteral("api/userstep/LoginByUpanToken");
const QString kTokenLogin = QStringLiteral("api/userstep/loginbytoken");
const QString kLoginToken = QStringLiteral("api/login/token");
const QString kOylaToken = QStringLiteral("api/userstep/oylatoken");
const QString kCodeLogin = QStringLiteral("v1/web/redirect/pcenter");
const QString kUnionList = QStringLiteral("api/union/unionlist");
const QString kUnionLogin = QStringLiteral("api/union/unionloginbypsw");
const QString kUnionBind = QStringLiteral("api/union/unionbind");
const QString kCheckMobileFormat = QStringLiteral("api/userstep/checkmobileformat");
const QString kCheckMobile = QStringLiteral("api/userstep/checkmobile");
const QString kSendMobileCode = QStringLiteral("api/userstep/sendmcode");
const QString kSendEmailCode = QStringLiteral("api/userstep/sendemailcode");
const QString kVoiceCode = QStringLiteral("api/loginapp/SendVoiceCode");
const QString kCheckCode = QStringLiteral("api/loginapp/checkMobileOrEmailCode");
const QString kRegister = QStringLiteral("api/userstep/reg");
const QString kResetPassword = QStringLiteral("api/loginapp/resetpwd");
const QString kFaceRegStatus = QStringLiteral("terminal/getFeatureUploadStatus");
const QString kSubjects = QStringLiteral("api/res/allsubject");
const QString kGrades = QStringLiteral("api/res/classBySubjectid");
const QString kCities = QStringLiteral("api/group/citys");
const QString kSchoolSearch = QStringLiteral("api/group/searchSchoolByCity");
const QString kSchoolCheck = QStringLiteral("api/group/schoolitems");
const QString kMakeTwo = QStringLiteral("api/userstep/maketwo");
const QString kMakeThree = QStringLiteral("api/userstep/makethree");
const QString kAdminDetail = QStringLiteral("api/contacter/admindetail");

// Spelled-out boolean for the issign field: true gives "true" and false gives "false". rememberMe
// goes as "1" or "0" instead.
QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString appName()
{
    return QCoreApplication::applicationName();
}

// A missing or non-boolean success field reads as false, so any reply without it is handled as a
// failure.
bool success(const QJsonObject &reply)
{
    return reply.value(QLatin1String("success")).toBool();
}

// A missing or non-string message reads as an empty string.
QString message(const QJsonObject &reply)
{
    return reply.value(QLatin1String("message")).toString();
}

// Request URLs carry signatures, tokens and passwords in their queries: only the rest is logged.
QString loggable(const QString &url)
{
    return QUrl(url).toString(QUrl::RemoveQuery);
}

} // namespace

// The transports and the search timer are all children of this object, so Qt destroys them with
// it.
KsCloudApi::KsCloudApi(KsCloudOperator *parent)
    : QObject(parent)
    , m_cloudOpt(new KsCloudOpt(this))
    , m_oyla(new KsCloudOylaInterface(this))
    , m_aiOpt(new KsCloudAiOpt(this))
    , m_orgOpt(new KsCloudOrgOpt(this))
    , m_searchTimer(new QTimer(this))
{
    // Only the sister-brand transport gets its time-out here. The same value bounds how long
    // startCodeLogin counts a poll as still out.
    m_oyla->setTimeout(KsLoginTimings::requestTimeoutMs());
    // The sister-brand transport carries only the scan-code poll: any outcome ends it. Connected
    // ahead of the handlers, so a handler already sees the poll as answered.
    const auto pollAnswered = [this] { m_codePollOut.invalidate(); };
    connect(m_oyla, &KsCloudOylaInterface::sglHttpRequestFinish, this, pollAnswered);
    connect(m_oyla, &KsCloudOylaInterface::sglHttpRequestError, this, pollAnswered);
    connect(m_oyla, &KsCloudOylaInterface::sglHttpAuthenticateError, this, pollAnswered);
    connect(m_oyla, &KsCloudOylaInterface::sglHttpConnectError, this, pollAnswered);
    connect(m_oyla, &KsCloudOylaInterface::sglhttptimeout, this, pollAnswered);
    // The three transports with the full signal set go through connectTransport. The AI transport
    // has only finish and error signals, so it is wired by hand below.
    connectTransport(m_cloudOpt);
    connectTransport(m_oyla);
    connectTransport(m_orgOpt);
    connect(m_aiOpt, &KsCloudAiOpt::sglHttpRequestFinish, this, &KsCloudApi::sltRequestReturn);
    connect(m_aiOpt, &KsCloudAiOpt::sglHttpRequestError, this, &KsCloudApi::sltRequestError);
    // Each end of a search window runs handletimeOut, which may send the search that was held
    // back.
    connect(m_searchTimer, &QTimer::timeout, this, &KsCloudApi::handletimeOut);
}

// Finish and error go through this object's slots for routing. Authentication, connection and
// time-out errors are forwarded unchanged as this object's own signals, with no mark attached.
template <class Transport> void KsCloudApi::connectTransport(Transport *transport)
{
    connect(transport, &Transport::sglHttpRequestFinish, this, &KsCloudApi::sltRequestReturn);
    connect(transport, &Transport::sglHttpRequestError, this, &KsCloudApi::sltRequestError);
    connect(transport, &Transport::sglHttpAuthenticateError, this, &KsCloudApi::sglHttpAuthenticateError);
    connect(transport, &Transport::sglHttpConnectError, this, &KsCloudApi::sglHttpConnectError);
    connect(transport, &Transport::sglhttptimeout, this, &KsCloudApi::slghttptimeout);
}

// ---- Login road ----

void KsCloudApi::loginProcess(const QString &username, const QString &password, int rememberMe, bool issign)
{
    // The account login path is shared with checkMakeUpanLogin. This mark tells onLogin which of
    // the two asked, and it stays as set until the next of them runs.
    m_loginMark = QStringLiteral("login");
    m_cloudOpt->httpPost(
        { { "username", username }, { "password", password }, { "usertype", "1" },
            { "rememberMe", rememberMe != 0 ? "1" : "0" }, { "issign", flag(issign) }, { "appname", appName() } },
        kLogin);
}

void KsCloudApi::checkMakeUpanLogin(const QString &username, const QString &password)
{
    // Sends the same request as an ordinary login but fixed to no remember-me and no sign-in. Its
    // answer leaves as sigMakeUpanLogin instead of the login signals.
    m_loginMark = QStringLiteral("checkMakeUpanLogin");
    m_cloudOpt->httpPost({ { "username", username }, { "password", password }, { "usertype", "1" },
                             { "rememberMe", "0" }, { "issign", "false" }, { "appname", appName() } },
        kLogin);
}

void KsCloudApi::autoFaceLogin(const QString &usertoken)
{
    // Face and U-disk token logins share one path. m_loginKind tells onUpanTokenLogin which one
    // asked, and it stamps that into the reply as loginType.
    m_loginKind = QStringLiteral("FaceLogin");
    m_cloudOpt->httpPost({ { "uPanToken", usertoken }, { "usertype", "1" }, { "rememberMe", "0" },
                             { "issign", "false" }, { "appname", appName() } },
        kUpanLogin);
}

void KsCloudApi::autoUpanLogin(const QString &usertoken)
{
    m_loginKind = QStringLiteral("UpanLogin");
    m_cloudOpt->httpPost({ { "uPanToken", usertoken }, { "usertype", "1" }, { "rememberMe", "0" },
                             { "issign", "false" }, { "appname", appName() } },
        kUpanLogin);
}

void KsCloudApi::quckLoginProcess(const QString &uid, const QString &token, bool rememberMe, bool issign)
{
    // Its reply is stamped with loginType CodeLogin in onTokenLogin.
    m_cloudOpt->httpPost({ { "uid", uid }, { "token", token }, { "rememberMe", rememberMe ? "1" : "0" },
                             { "issign", flag(issign) }, { "usertype", "1" }, { "appname", appName() } },
        kTokenLogin);
}

void KsCloudApi::loginToken(const QString &uid)
{
    m_cloudOpt->httpPost({ { "uid", uid } }, kLoginToken);
}

void KsCloudApi::oylaUidConvertToken(const QJsonObject &record)
{
    // Kept whole so that onOylaToken can hand it back with the token added.
    m_keptRecord = record;
    const QJsonValue uid = record.value(QLatin1String("uid"));
    // A JSON number is printed through a 64-bit integer, so 1234567 gives "1234567" rather than a
    // rounded double form. A string uid is taken as it is, and any other type gives an empty uid.
    const QString uidText = uid.isDouble() ? QString::number(uid.toVariant().toLongLong()) : uid.toString();
    m_cloudOpt->httpGet({ { "uid", uidText } }, kOylaToken);
}

void KsCloudApi::startCodeLogin(const QString &enstr, const QString &actiontype)
{
    // Answers to overlapping polls can come back out of turn, and a stale "not scanned yet"
    // would undo a newer state on the page: a tick while a poll is out is skipped. A poll that
    // never heard back (its transport went away) stops counting after the request time-out.
    if (m_codePollOut.isValid() && !m_codePollOut.hasExpired(KsLoginTimings::requestTimeoutMs()))
        return;
    // Started just before sending. pollAnswered invalidates it as soon as the sister-brand
    // transport reports any outcome.
    m_codePollOut.start();
    // The marker makes the sister-brand client sign with "auth"; it never goes on the wire.
    m_oyla->httpGet({ { "enstr", enstr }, { "actiontype", actiontype }, { "OylaLoginCode", "OylaLoginCode" },
                        { "appname", appName() } },
        kCodeLogin);
}

void KsCloudApi::queryOrganization()
{
    // Takes no parameters. The organisations come back as the data array read in onOrganizations.
    m_orgOpt->httpGet(QStringMap(), kUnionList);
}

void KsCloudApi::queryOrganizationLogin(
    const QString &username, const QString &password, const QString &ulogintype, int usertype, int rememberMe)
{
    // Unlike the account login, this sends no appname or issign. An answer with errorcode 11 is
    // turned into the bind step by onOrganizationLogin.
    m_orgOpt->httpPost({ { "username", username }, { "password", password }, { "ulogintype", ulogintype },
                           { "usertype", QString::number(usertype) }, { "rememberMe", QString::number(rememberMe) } },
        kUnionLogin);
}

void KsCloudApi::bindOrganizationByUserName(const QString &username, const QString &password, int rememberMe,
    int usertype, const QString &ulogintype, const QString &uopenid)
{
    // ulogintype and uopenid are the same fields that onOrganizationLogin emits in
    // sglGoToOrganizationBind.
    m_orgOpt->httpPost(
        { { "username", username }, { "password", password }, { "rememberMe", QString::number(rememberMe) },
            { "usertype", QString::number(usertype) }, { "ulogintype", ulogintype }, { "uopenid", uopenid } },
        kUnionBind);
}

// ---- Verification, registration, profile ----

void KsCloudApi::checkMobileFormatByApi(const QString &mobile)
{
    m_cloudOpt->httpGet({ { "mobile", mobile } }, kCheckMobileFormat);
}

void KsCloudApi::checkUserExist(const QString &mobile)
{
    m_cloudOpt->httpGet({ { "mobile", mobile } }, kCheckMobile);
}

void KsCloudApi::sendCheckCode(const QString &account, bool isMobile, const QString &type)
{
    // Mobile and email codes go to different paths, but both answers end in onSendCode and the
    // same signal.
    if (isMobile)
        m_cloudOpt->httpPost({ { "mobile", account }, { "type", type } }, kSendMobileCode);
    else
        m_cloudOpt->httpPost({ { "email", account }, { "type", type } }, kSendEmailCode);
}

void KsCloudApi::sendVoiceCode(const QString &mobile, const QString &uid)
{
    QStringMap params { { "mobile", mobile } };
    // uid is left out entirely when empty rather than sent blank.
    if (!uid.isEmpty())
        params.insert(QStringLiteral("uid"), uid);
    m_cloudOpt->httpPost(params, kVoiceCode);
}

void KsCloudApi::checkMobileOrEmailCode(const QString &mobileOrEmail, const QString &code)
{
    m_cloudOpt->httpPost({ { "mobileOrEmail", mobileOrEmail }, { "code", code } }, kCheckCode);
}

void KsCloudApi::gotoDoReg(const QString &username, const QString &code, const QString &password, int usertype)
{
    // The password goes under userpassword here, not under password as in the login calls.
    m_cloudOpt->httpPost({ { "username", username }, { "userpassword", password },
                             { "usertype", QString::number(usertype) }, { "code", code } },
        kRegister);
}

void KsCloudApi::doResetPwd(const QString &emailormobile, const QString &code, const QString &newpassword)
{
    m_cloudOpt->httpPost(
        { { "emailormobile", emailormobile }, { "code", code }, { "newpassword", newpassword } }, kResetPassword);
}

void KsCloudApi::pollingFaceRegResult(const QString &token, const QString &host)
{
    // Sent to the AI transport on the host the caller names, with the token as its only field.
    m_aiOpt->httpPost({ { "token", token } }, kFaceRegStatus, host);
}

void KsCloudApi::saveMoreUserInfoMakeTwo(const QString &uid, const QString &realname, const QString &subject,
    const QString &grade, const QString &subjectid, const QString &gradeid, const QString &usertype,
    const QString &issign)
{
    m_cloudOpt->httpPost(
        { { "uid", uid }, { "realname", realname }, { "subject", subject }, { "grade", grade },
            { "subjectid", subjectid }, { "gradeid", gradeid }, { "usertype", usertype }, { "issign", issign } },
        kMakeTwo);
}

void KsCloudApi::saveMoreUserInfoMakeThree(const QString &uid, const QString &usertype, const QString &schoolid,
    const QString &schoolname, const QString &areaid)
{
    // uid and usertype always go. School id, school name and area id are each left out when empty,
    // so a partial profile sends only what it has.
    QStringMap params { { "uid", uid }, { "usertype", usertype } };
    if (!schoolid.isEmpty())
        params.insert(QStringLiteral("schoolid"), schoolid);
    if (!schoolname.isEmpty())
        params.insert(QStringLiteral("schoolname"), schoolname);
    if (!areaid.isEmpty())
        params.insert(QStringLiteral("areaid"), areaid);
    m_cloudOpt->httpPost(params, kMakeThree);
}

void KsCloudApi::queryBrenuConnection()
{
    // Takes no parameters. The data object of the answer goes out through
    // sglStremoraAdminDetailReturn.
    m_cloudOpt->httpGet(QStringMap(), kAdminDetail);
}

// ---- Reference data ----

void KsCloudApi::getAllSubjects()
{
    m_cloudOpt->httpGet(QStringMap(), kSubjects);
}

void KsCloudApi::getGrades(const QString &subjectId)
{
    // An empty subject sends nothing and emits nothing.
    if (subjectId.isEmpty())
        return;
    // Cache hit: the last grades fetched were for this subject, so the stored list is emitted at
    // once with no request. The subject key exists only when onGrades could read it from its
    // request URL.
    if (m_gradeCache.value(QStringLiteral("subjectid")).toString() == subjectId) {
        emit sglGetGrades(gradeList());
        return;
    }
    m_cloudOpt->httpGet({ { "subjectid", subjectId } }, kGrades);
}

QString KsCloudApi::gradeIdByName(const QString &gradeName) const
{
    // Reverse lookup over the cached pairs of grade id and name. Empty input or an empty cache
    // gives an empty id.
    if (gradeName.isEmpty() || m_gradeCache.isEmpty())
        return QString();
    // QMap iterates in key order, so if two grades share a name, the one with the smaller id
    // string is returned.
    for (auto it = m_gradeCache.constBegin(); it != m_gradeCache.constEnd(); ++it) {
        if (it.value().toString() == gradeName)
            return it.key();
    }
    return QString();
}

QVariantList KsCloudApi::gradeList() const
{
    // The outer loop keeps the order in which the server listed the grades, not the id order of
    // the map. The inner scan skips the subject key, so the subject never appears as a grade.
    QVariantList list;
    for (const QVariant &name : m_gradeNames) {
        for (auto it = m_gradeCache.constBegin(); it != m_gradeCache.constEnd(); ++it) {
            // Each entry names its subject: a form can tell a late answer for another one.
            if (it.key() != QLatin1String("subjectid") && it.value() == name)
                list.append(QVariantMap {
                    { "techName", name }, { "subjectId", m_gradeCache.value(QStringLiteral("subjectid")) } });
        }
    }
    return list;
}

void KsCloudApi::getCityInfo(int pid, int level)
{
    // pid and level go as decimal strings. onCities later reads level back out of the request URL
    // to name the area type.
    m_cloudOpt->httpGet({ { "pid", QString::number(pid) }, { "level", QString::number(level) } }, kCities);
}

void KsCloudApi::findSchoolInfo(
    const QString &cityName, const QString &districtName, const QString &keyword, int limit, int currentpage)
{
    const QStringMap params { { "cityName", cityName }, { "districtName", districtName }, { "keyword", keyword },
        { "limit", QString::number(limit) }, { "currentpage", QString::number(currentpage) } };
    // During a window a new search replaces any held one, so only the latest survives. For
    // example, typing a, ab and abc within one window sends a at once and abc when the window
    // ends; ab is never sent.
    if (m_searchBusy) {
        // At most one search per window; the list must still end up answering the last keyword.
        m_pendingSearch = params;
        m_hasPendingSearch = true;
        return;
    }
    sendSchoolSearch(params);
}

void KsCloudApi::sendSchoolSearch(const QStringMap &params)
{
    // The window starts when a request is sent, not when its answer arrives, so searches go out at
    // most once per interval whatever the replies do.
    m_cloudOpt->httpGet(params, kSchoolSearch);
    m_searchTimer->start(KsLoginTimings::searchIntervalMs());
    m_searchBusy = true;
}

void KsCloudApi::handletimeOut()
{
    // The timer repeats unless stopped. Stopping it here and restarting it in sendSchoolSearch
    // makes each window last one interval from the latest send.
    m_searchTimer->stop();
    // Cleared before the resend so that sendSchoolSearch opens the next window. With nothing held,
    // the throttle stays idle until the next findSchoolInfo.
    m_searchBusy = false;
    if (m_hasPendingSearch) {
        m_hasPendingSearch = false;
        sendSchoolSearch(m_pendingSearch);
    }
}

void KsCloudApi::createSchoolInfo(int areaId, const QString &schoolName)
{
    // Kept for onSchoolCheck, which compares each returned school name against it. A later call
    // replaces it, so only the latest check is matched.
    m_schoolToMatch = schoolName;
    m_cloudOpt->httpGet({ { "area", QString::number(areaId) }, { "key", schoolName } }, kSchoolCheck);
}

// ---- Replies ----

const QHash<QString, KsCloudApi::Handler> &KsCloudApi::handlers()
{
    // Built once, on first use. Both code-sending paths share onSendCode. A mark that is not in
    // this table is logged by the slots but otherwise dropped.
    static const QHash<QString, Handler> table {
        { kLogin, &KsCloudApi::onLogin },
        { kUpanLogin, &KsCloudApi::onUpanTokenLogin },
        { kTokenLogin, &KsCloudApi::onTokenLogin },
        { kLoginToken, &KsCloudApi::onLoginToken },
        { kOylaToken, &KsCloudApi::onOylaToken },
        { kCodeLogin, &KsCloudApi::onCodeLogin },
        { kUnionList, &KsCloudApi::onOrganizations },
        { kUnionLogin, &KsCloudApi::onOrganizationLogin },
        { kUnionBind, &KsCloudApi::onOrganizationBind },
        { kCheckMobileFormat, &KsCloudApi::onCheckMobileFormat },
        { kCheckMobile, &KsCloudApi::onCheckMobile },
        { kSendMobileCode, &KsCloudApi::onSendCode },
        { kSendEmailCode, &KsCloudApi::onSendCode },
        { kVoiceCode, &KsCloudApi::onVoiceCode },
        { kCheckCode, &KsCloudApi::onCheckCode },
        { kRegister, &KsCloudApi::onRegister },
        { kResetPassword, &KsCloudApi::onResetPassword },
        { kFaceRegStatus, &KsCloudApi::onFaceRegStatus },
        { kSubjects, &KsCloudApi::onSubjects },
        { kGrades, &KsCloudApi::onGrades },
        { kCities, &KsCloudApi::onCities },
        { kSchoolSearch, &KsCloudApi::onSchoolSearch },
        { kSchoolCheck, &KsCloudApi::onSchoolCheck },
        { kMakeTwo, &KsCloudApi::onMakeTwo },
        { kMakeThree, &KsCloudApi::onMakeThree },
        { kAdminDetail, &KsCloudApi::onAdminDetail },
    };
    return table;
}

void KsCloudApi::sltRequestReturn(const QString &mark, QJsonObject jsonObj, const QString &requestUrl)
{
    qInfo().noquote() << "KsCloudApi reply" << mark << loggable(requestUrl) << "success" << success(jsonObj)
                      << "message" << message(jsonObj);
    // An empty mark is logged but routed nowhere.
    if (mark.isEmpty())
        return;
    // Handlers take the reply by non-const reference because several add a loginType or areaType
    // field before passing it on.
    const Handler handler = handlers().value(mark, nullptr);
    if (handler)
        (this->*handler)(jsonObj, requestUrl);
}

void KsCloudApi::sltRequestError(const QString &mark, int errorCode, const QString &requestUrl)
{
    qInfo().noquote() << "KsCloudApi request failed" << mark << loggable(requestUrl) << "errorString:" << errorCode;
    // Only marks known to this service turn into sglHttpNetError. The numeric code goes only to
    // the log.
    if (!mark.isEmpty() && handlers().contains(mark))
        emit sglHttpNetError(mark);
}

void KsCloudApi::onLogin(QJsonObject &reply, const QString &)
{
    // Any mark other than "login" means checkMakeUpanLogin asked. The outcome, the data object and
    // the message then go out together, whether or not the call succeeded.
    if (m_loginMark != QLatin1String("login")) {
        emit sigMakeUpanLogin(success(reply), reply.value(QLatin1String("data")).toObject(), message(reply));
        return;
    }
    if (!success(reply)) {
        emit sigloginResult(false, message(reply));
        return;
    }
    // sigInfoMain is shared by five login paths, and loginType is what tells them apart in the
    // reply.
    reply.insert(QStringLiteral("loginType"), QStringLiteral("AccountLogin"));
    emit sigInfoMain(reply);
}

void KsCloudApi::onUpanTokenLogin(QJsonObject &reply, const QString &)
{
    if (!success(reply)) {
        emit sigloginResult(false, message(reply));
        return;
    }
    reply.insert(QStringLiteral("loginType"), m_loginKind);
    // Cleared once used; a failed answer leaves it as it was.
    m_loginKind.clear();
    emit sigInfoMain(reply);
}

void KsCloudApi::onTokenLogin(QJsonObject &reply, const QString &)
{
    if (!success(reply)) {
        emit sigloginResult(false, message(reply));
        return;
    }
    reply.insert(QStringLiteral("loginType"), QStringLiteral("CodeLogin"));
    emit sigInfoMain(reply);
}

void KsCloudApi::onLoginToken(QJsonObject &reply, const QString &)
{
    // On failure the token is empty. The message is passed either way.
    const bool ok = success(reply);
    const QString token
        = ok ? reply.value(QLatin1String("data")).toObject().value(QLatin1String("token")).toString() : QString();
    emit sglLoginTokenReturn(ok, token, message(reply));
}

void KsCloudApi::onOylaToken(QJsonObject &reply, const QString &)
{
    const bool ok = success(reply);
    // A failed conversion still emits the kept record, just without an OylaToken field from this
    // reply.
    if (ok)
        m_keptRecord.insert(QStringLiteral("OylaToken"), reply.value(QLatin1String("data")).toString());
    emit sglOylaUidConvertToken(ok, m_keptRecord);
}

void KsCloudApi::onCodeLogin(QJsonObject &reply, const QString &)
{
    // A successful poll passes on the whole reply, and a failed one only its message.
    if (success(reply))
        emit sigCodeLoginInfoMain(reply);
    else
        emit sigCodeLoginResult(false, message(reply));
}

void KsCloudApi::onOrganizations(QJsonObject &reply, const QString &)
{
    // A missing data array arrives as an empty array, even on success.
    emit sglReturnOrganizationInfo(success(reply), reply.value(QLatin1String("data")).toArray());
}

void KsCloudApi::onOrganizationLogin(QJsonObject &reply, const QString &)
{
    if (success(reply)) {
        reply.insert(QStringLiteral("loginType"), QStringLiteral("OrganizationLogin"));
        emit sigInfoMain(reply);
        return;
    }
    const QJsonValue errorCode = reply.value(QLatin1String("errorcode"));
    // errorcode 11 is not shown as a login error. It leads to the bind step, carrying the
    // ulogintype and uopenid from the reply.
    if (errorCode.isDouble() && errorCode.toDouble() == 11) {
        const QJsonValue openId = reply.value(QLatin1String("uopenid"));
        // uopenid may arrive as a string or a number. A number reads as an empty string, so it is
        // printed as an integer instead, and a missing field becomes "0".
        QString uopenid = openId.toString();
        if (uopenid.isEmpty())
            uopenid = QString::number(openId.toInt());
        emit sglGoToOrganizationBind(reply.value(QLatin1String("ulogintype")).toString(), uopenid);
        return;
    }
    emit sigloginResult(false, message(reply));
}

void KsCloudApi::onOrganizationBind(QJsonObject &reply, const QString &)
{
    if (!success(reply)) {
        emit sigloginResult(false, message(reply));
        return;
    }
    reply.insert(QStringLiteral("loginType"), QStringLiteral("OrganizationLogin"));
    emit sigInfoMain(reply);
}

void KsCloudApi::onCheckMobileFormat(QJsonObject &reply, const QString &)
{
    emit sglCheckMobileFormatReturn(success(reply),
        reply.value(QLatin1String("data")).toObject().value(QLatin1String("mobile")).toString(), message(reply));
}

void KsCloudApi::onCheckMobile(QJsonObject &reply, const QString &)
{
    // A user counts as existing only when the call succeeded and the reply has a non-empty uid
    // string at its top level.
    const bool exists = success(reply) && !reply.value(QLatin1String("uid")).toString().isEmpty();
    emit sglCheckUserExist(exists, message(reply));
}

void KsCloudApi::onSendCode(QJsonObject &reply, const QString &)
{
    // Success is reported as 1 and failure as 0.
    emit sglcheckcode(success(reply) ? 1 : 0, message(reply));
}

void KsCloudApi::onVoiceCode(QJsonObject &reply, const QString &)
{
    emit sglgetSendVoiceCode(success(reply), message(reply));
}

void KsCloudApi::onCheckCode(QJsonObject &reply, const QString &)
{
    emit sglCheckMobileOrEmailCode(success(reply), message(reply));
}

void KsCloudApi::onRegister(QJsonObject &reply, const QString &)
{
    emit sigDoReg(success(reply) ? 1 : 0, message(reply),
        reply.value(QLatin1String("data")).toObject().value(QLatin1String("mobile")).toString());
}

void KsCloudApi::onResetPassword(QJsonObject &reply, const QString &)
{
    emit sglmodfiypassword(success(reply) ? 1 : 0, message(reply));
}

void KsCloudApi::onFaceRegStatus(QJsonObject &reply, const QString &)
{
    // This answer uses code, result and msg instead of success and message. Missing fields read as
    // 0 and an empty string.
    emit sglFaceRegResultReturn(reply.value(QLatin1String("code")).toInt(),
        reply.value(QLatin1String("result")).toInt(), reply.value(QLatin1String("msg")).toString());
}

void KsCloudApi::onSubjects(QJsonObject &reply, const QString &)
{
    // A failed answer keeps the previous subjects and emits nothing.
    if (!success(reply))
        return;
    m_subjects.clear();
    m_subjectIds.clear();
    for (const QJsonValue &element : reply.value(QLatin1String("data")).toArray()) {
        const QJsonObject subject = element.toObject();
        const QString id = subject.value(QLatin1String("tech_id")).toString();
        m_subjects.insert(id, subject.value(QLatin1String("tech_name")).toString());
        // m_subjects is a map and so sorts by id. This list keeps the order in which the server
        // sent the subjects.
        m_subjectIds.append(id);
    }
    // Two forms go out: the map from id to name in id order, and the list built below in the
    // server's order.
    emit sglGetSubjects(m_subjects);
    QVariantList entries;
    for (const QString &id : qAsConst(m_subjectIds))
        entries.append(QVariantMap { { "techId", id }, { "techName", m_subjects.value(id) } });
    emit sglGetAllSubjects(entries);
}

void KsCloudApi::onGrades(QJsonObject &reply, const QString &url)
{
    if (!success(reply))
        return;
    // Cleared before the URL is read. An answer whose URL has no subjectid therefore leaves no
    // subject key, and the next getGrades for any subject sends a request again.
    m_gradeCache.clear();
    m_gradeNames.clear();
    // The subject this answer is for, from the request's own query.
    const QString subjectId = QUrlQuery(QUrl(url).query()).queryItemValue(QStringLiteral("subjectid"));
    if (!subjectId.isEmpty())
        m_gradeCache.insert(QStringLiteral("subjectid"), subjectId);
    for (const QJsonValue &element : reply.value(QLatin1String("data")).toArray()) {
        const QJsonObject grade = element.toObject();
        const QString name = grade.value(QLatin1String("tech_name")).toString();
        m_gradeCache.insert(grade.value(QLatin1String("tech_id")).toString(), name);
        m_gradeNames.append(name);
    }
    emit sglGetGrades(gradeList());
}

void KsCloudApi::onCities(QJsonObject &reply, const QString &url)
{
    QString areaType;
    // The area type is read from the request URL, which must contain level=N&pid= in that order.
    // Any other form leaves the type empty in every entry.
    if (url.contains(QLatin1String("level=3&pid=")))
        areaType = QStringLiteral("area");
    else if (url.contains(QLatin1String("level=1&pid=")))
        areaType = QStringLiteral("province");
    else if (url.contains(QLatin1String("level=2&pid=")))
        areaType = QStringLiteral("city");
    if (!areaType.isEmpty())
        reply.insert(QStringLiteral("areaType"), areaType);
    // areaType is added before this check, so it is on the reply even when the call failed, though
    // nothing is emitted then.
    if (!success(reply))
        return;
    const QString type = reply.value(QLatin1String("areaType")).toString();
    QJsonArray cities;
    for (const QJsonValue &element : reply.value(QLatin1String("data")).toArray()) {
        const QJsonObject city = element.toObject();
        // Each city becomes a positional object: "0" holds its area id, "1" its name and "2" the
        // area type.
        cities.append(QJsonObject {
            { "0", city.value(QLatin1String("area_id")) }, { "1", city.value(QLatin1String("name")) }, { "2", type } });
    }
    emit sglGetCityInfo(cities);
}

void KsCloudApi::onSchoolSearch(QJsonObject &reply, const QString &)
{
    if (!success(reply))
        return;
    QVariantList schools;
    for (const QJsonValue &element : reply.value(QLatin1String("data")).toArray()) {
        const QJsonObject school = element.toObject();
        // Real schools are drawn in the darker colour, and the no-school entry below in orange.
        schools.append(QVariantMap { { "s_name", school.value(QLatin1String("s_name")).toString() },
            { "school_id", school.value(QLatin1String("school_id")).toString() }, { "item_color", "#465240" } });
    }
    // The no-school entry is added after the results every time, even when the search found
    // nothing. Its school_id of -1 tells it apart from a real school.
    schools.append(
        QVariantMap { { "s_name", tr("ID_NO_SCHOOL") }, { "school_id", "-1" }, { "item_color", "#ff6600" } });
    emit sglfindSchoolInfo(schools);
}

void KsCloudApi::onSchoolCheck(QJsonObject &reply, const QString &)
{
    // A failed call emits nothing, so the caller hears neither true nor false.
    if (!success(reply))
        return;
    for (const QJsonValue &element : reply.value(QLatin1String("data")).toArray()) {
        // Exact, case-sensitive match against the name given to createSchoolInfo; the first match
        // settles it.
        if (element.toObject().value(QLatin1String("s_name")).toString() == m_schoolToMatch) {
            emit sglContainSchoolInfo(true);
            return;
        }
    }
    emit sglContainSchoolInfo(false);
}

void KsCloudApi::onMakeTwo(QJsonObject &reply, const QString &)
{
    emit sglMoreInfoMakeTwo(success(reply), message(reply));
}

void KsCloudApi::onMakeThree(QJsonObject &reply, const QString &)
{
    emit sglMoreInfoMakeThree(success(reply), message(reply));
}

void KsCloudApi::onAdminDetail(QJsonObject &reply, const QString &)
{
    emit sglStremoraAdminDetailReturn(success(reply), reply.value(QLatin1String("data")).toObject(), message(reply));
}
