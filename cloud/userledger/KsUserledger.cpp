/*
 * Implements the login manager. It loads the login and network plug-ins, passes the host's login
 * requests to the login plug-in, and handles the results in its slots. A successful login goes
 * through loggedIn, which stores the current user, may start the instant-messaging login, records
 * the user in the remembered-users database and reports the new state. Logouts and kick-offs clear
 * the user and report through reportState.
 */
#include "KsUserledger.h"

#include "IKsLoginhub.h"
#include "IKsSpanlinkManager.h"
#include "KsAppProperty.h"
#include "KsImProbe.h"
#include "KsLoginWindowSettings.h"
#include "KsRememberedUsers.h"
#include "TavoPaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QPluginLoader>

namespace {

// These texts are compared with the type given to sltgoToCommonLogin and with the "loginType" of a
// login parameter.
const char *const kLoginSelf = "PantouraLoginSelf";
const char *const kAccountLogin = "AccountLogin";
const char *const kOrganizationLogin = "OrganizationLogin";

// sltgoToCommonLogin treats only these three types as a logout; any other type except the login
// one is ignored there.
bool isLogoutType(const QString &type)
{
    return type == QLatin1String("PantouraLogOutSelf") || type == QLatin1String("TavoLogOutSelf")
        || type == QLatin1String("TavoGlobalLogOut");
}

// The plug-ins lie beside the program, or in "workDir" when the host sets it.
QString pluginPath(const QString &baseName)
{
    const QString workDir = appProperty("workDir");
    const QString dir = workDir.isEmpty() ? TavoPaths::programDir() : workDir;
    // Example: workDir "/opt/app" and base name "loginhub" give "/opt/app/libloginhub.so".
    return dir + QStringLiteral("/lib%1.so").arg(baseName);
}

QObject *loadPlugin(const QString &baseName, const char *operation)
{
    QPluginLoader loader(pluginPath(baseName));
    // The loader goes out of scope without unloading: the library stays for the process.
    if (!loader.load()) {
        qDebug() << operation << QStringLiteral("lib%1.so").arg(baseName) << loader.errorString();
        return nullptr;
    }
    // instance() gives the plug-in's root object; the caller's qobject_cast leaves the pointer
    // null when the object is missing or of another kind.
    return loader.instance();
}

} // namespace

KsUserledger::KsUserledger()
    : m_imProbe(std::make_unique<KsImProbe>())
{
    // Registered before any connection can queue a LoginState.
    registerLoginStateMetaType();
    // The user starts as an empty record, so isLogin() is false until a login.
    m_user.set(QJsonObject());
    // This must come before the database path below, which is built from the userInfoDir property
    // that initUserFolders sets.
    initUserFolders();
    m_users = std::make_unique<KsRememberedUsers>(appProperty("userInfoDir") + QStringLiteral("/userLogin.db"));
    m_users->open();
    // The probe's answers arrive in this slot on this object's thread.
    connect(m_imProbe.get(), &KsImProbe::answered, this, &KsUserledger::sltImProbeAnswered);
    // A plug-in that fails to load leaves its pointer null, and every use in this file checks for
    // that.
    initLoginLib();
    initSpanlinkLib();
}

KsUserledger::~KsUserledger()
{
    // The others must not offer this program's user once it is gone, logged in or not.
    announceLogout(QString(), false);
}

void KsUserledger::initUserFolders()
{
    // One mkpath creates userInfo and its imLog subfolder, and both paths are then published as
    // application properties.
    const QString userDir = appProperty("netcoreDir") + QStringLiteral("/userInfo");
    const QString logDir = userDir + QStringLiteral("/imLog");
    QDir().mkpath(logDir);
    QCoreApplication::instance()->setProperty("userInfoDir", userDir);
    QCoreApplication::instance()->setProperty("imLog", logDir);
}

void KsUserledger::initLoginLib()
{
    // The library is loaded only once: a call with the pointer already set does nothing, while a
    // call after a failed load tries again.
    if (m_loginInterface)
        return;
    m_loginInterface
        = qobject_cast<IKsLoginhub *>(loadPlugin(QStringLiteral("loginhub"), "KsUserledger::initLoginLib"));
}

void KsUserledger::initSpanlinkLib()
{
    if (m_networkManager)
        return;
    m_networkManager
        = qobject_cast<IKsSpanlinkManager *>(loadPlugin(QStringLiteral("spanlink"), "KsUserledger::initSpanlinkLib"));
}

// --- login window -------------------------------------------------------------------------

void KsUserledger::showLoginWindow(QJsonObject settings, QList<QWidget *> widgets, QWidget *parent)
{
    const QMap<QString, QVariant> map
        = KsLoginWindowSettings::loginWindow(settings, appProperty("language"), QCoreApplication::applicationName());
    // The app name is kept for the instant-messaging identity that loggedIn builds.
    m_appName = map.value(QStringLiteral("appname")).toString();
    if (m_loginInterface)
        m_loginInterface->getLoginWindow(map, widgets, parent, this);
    sltQueryQuckLoginUser();
    // Passing true makes a newly opened window reset the instant-messaging login flag before that
    // login is set up again.
    applyImSetting(settings.value(QLatin1String("imSetting")).toObject(), true);
}

void KsUserledger::showLoginTickOffWindow(QJsonObject settings, QWidget *parent)
{
    if (m_loginInterface)
        m_loginInterface->getLoginTickOffWindow(
            KsLoginWindowSettings::tickOffWindow(settings, appProperty("language")), parent, this);
}

void KsUserledger::closeLoginWindow()
{
    if (m_loginInterface)
        m_loginInterface->closeLoginWindow();
}

void KsUserledger::applyImSetting(const QJsonObject &imSetting, bool resetLoggedIn)
{
    // When singleSignOn is not true, nothing changes, m_singleSignOn included, which keeps
    // whatever an earlier call left.
    if (!imSetting.value(QLatin1String("singleSignOn")).toBool())
        return;
    if (resetLoggedIn)
        m_imLoggedIn = false;
    if (m_loginInterface)
        m_loginInterface->initIM(imSetting.value(QLatin1String("imModel")).toInt(),
            imSetting.value(QLatin1String("app_id")).toInt(), imSetting.value(QLatin1String("accountType")).toInt(),
            this);
    // The flag is set even when the login plug-in is missing; loggedIn then calls loginIMChecked,
    // which returns at once.
    m_singleSignOn = true;
}

// --- logins ------------------------------------------------------------------------------

bool KsUserledger::isLogin()
{
    // The user counts as logged in when the current record has a non-empty uid text.
    return !m_user.value(QStringLiteral("uid")).isEmpty();
}

void KsUserledger::LoginProcess(QString userName, QString password, int remPassword, bool autoLogin)
{
    if (m_loginInterface)
        m_loginInterface->LoginProcess(userName, password, remPassword, autoLogin, this);
}

void KsUserledger::loginWithUserInfo(QJsonObject userInfo)
{
    applyImSetting(userInfo.value(QLatin1String("imSetting")).toObject(), false);
    // The class list is kept so the later silent-login reply in sltAutoLoginInfoMain can carry it.
    m_classList = userInfo.value(QLatin1String("class_list")).toArray();
    if (m_loginInterface)
        m_loginInterface->quckLoginProcess(userInfo.value(QLatin1String("uid")).toString(),
            userInfo.value(QLatin1String("token")).toString(), false, false, this);
}

void KsUserledger::loginByToken(QJsonObject tokenInfo)
{
    // A record with OylaToken takes priority: its uid is first exchanged for a token, which
    // arrives in sltLoginTokenReturn. A record with only "token" logs in at once, and a record
    // with neither key does nothing.
    if (tokenInfo.contains(QLatin1String("OylaToken"))) {
        m_tokenLoginRecord = tokenInfo;
        if (m_loginInterface)
            m_loginInterface->loginToken(tokenInfo.value(QLatin1String("uid")).toString(), this);
    } else if (tokenInfo.contains(QLatin1String("token"))) {
        loginWithUserInfo(tokenInfo);
    }
}

void KsUserledger::sltLoginTokenReturn(bool success, QString token, QString)
{
    if (!success)
        return;
    // The new token replaces any token in the record kept by loginByToken, and the record then
    // goes through loginWithUserInfo.
    m_tokenLoginRecord.insert(QStringLiteral("token"), token);
    loginWithUserInfo(m_tokenLoginRecord);
}

void KsUserledger::sltAutoLoginInfoMain(QJsonObject reply)
{
    // endSignal is called before the success check, so it also runs for a failed reply.
    if (m_loginInterface)
        m_loginInterface->endSignal(QStringLiteral("quckLoginProcess"), this);
    if (!reply.value(QLatin1String("success")).toBool())
        return;
    QJsonObject data = reply.value(QLatin1String("data")).toObject();
    // The reply's data is marked with executeStyle "1", an empty password and the flag "0", and
    // gets the class list kept by loginWithUserInfo.
    data.insert(QStringLiteral("executeStyle"), QStringLiteral("1"));
    data.insert(QStringLiteral("remPassword"), QStringLiteral("0"));
    data.insert(QStringLiteral("password"), QString());
    data.insert(QStringLiteral("class_list"), m_classList);
    // A silent login carries no password of its own: the remembered one stays, whatever kind
    // the reply names.
    loggedIn(data, true);
}

void KsUserledger::sltgoToCommonLogin(QString type, QJsonObject param)
{
    if (type == QLatin1String(kLoginSelf)) {
        // A logout type first clears the user and reports the logout; the instant-messaging part
        // is torn down only when single sign-on was set up.
        loggedIn(param, false);
    } else if (isLogoutType(type)) {
        reportLoggedOut();
        if (!m_singleSignOn)
            return;
        m_imProbe->cancel();
        // logoutIM runs only after an instant-messaging login was started, but uninitIM runs in
        // every single-sign-on case.
        if (m_imLoggedIn && m_loginInterface)
            m_loginInterface->logoutIM(this);
        if (m_loginInterface)
            m_loginInterface->uninitIM();
    }
}

void KsUserledger::loggedIn(const QJsonObject &param, bool silentLogin)
{
    // The user is stored first, because the identity and the remembered record below are read from
    // m_user, not from param.
    setUserInfo(param);
    if (m_singleSignOn) {
        // Example: uid "42", imsign "s" and app name "App" give the identity "42_s_1_App".
        loginIMChecked(m_user.value(QStringLiteral("uid")) + QLatin1Char('_') + m_user.value(QStringLiteral("imsign"))
                + QStringLiteral("_1_") + m_appName,
            m_user.value(QStringLiteral("tcSignature")));
        // The flag is set when the check starts, not when the instant-messaging login succeeds.
        m_imLoggedIn = true;
    }
    const QString loginType = param.value(QLatin1String("loginType")).toString();
    // Organization logins are not remembered at all. Only an account login that is not silent may
    // remember its password; every other login keeps the stored password.
    if (loginType != QLatin1String(kOrganizationLogin))
        rememberUser(param, !silentLogin && loginType == QLatin1String(kAccountLogin));
    sltSendQuckLoginUser(param);
    reportState(LoggedIn, loginType);
}

void KsUserledger::rememberUser(const QJsonObject &param, bool account)
{
    QJsonObject record;
    // The fields come from the stored user, so a login reply's fallback keys, such as "username",
    // are saved under the database's names.
    for (const char *key : { "uid", "userName", "realName", "userAvatar", "token" })
        record.insert(QLatin1String(key), m_user.value(QLatin1String(key)));
    // The time is stored as text, in seconds since the epoch, and rows are ordered by this text.
    record.insert(QStringLiteral("loginTime"), QString::number(QDateTime::currentSecsSinceEpoch()));
    // The dialog hands every login the password of its last account login: only an account
    // login's own password may be remembered, and only when the user asked for it.
    // The flag may come as the text "1" or as the number.
    const bool remember
        = account && param.value(QLatin1String("remPassword")).toVariant().toString() == QLatin1String("1");
    record.insert(QStringLiteral("password"), remember ? param.value(QLatin1String("password")).toString() : QString());
    record.insert(QStringLiteral("remPassword"), remember ? QStringLiteral("1") : QStringLiteral("0"));
    // Non-account logins pass keepPassword, so an existing row keeps its password and a new row
    // gets none.
    m_users->save(record, !account);
}

void KsUserledger::loginIMChecked(const QString &identity, const QString &signature)
{
    // Without either plug-in, no probe starts and the pending identity keeps its earlier value.
    if (!m_networkManager || !m_loginInterface)
        return;
    // Only the latest identity is kept, and the ticket check drops an older probe's answer, so the
    // login always uses these values.
    m_pendingImIdentity = identity;
    m_pendingImSignature = signature;
    IKsSpanlinkManager *network = m_networkManager;
    // The lambda captures the plug-in pointer, not this, and the check runs on the probe's thread,
    // so this thread is not blocked.
    m_imProbe->start([network]() { return network->checkNetWorkByTcp(3000); });
}

void KsUserledger::sltImProbeAnswered(quint64 ticket, bool reachable)
{
    // A ticket made stale by a later start or a cancel is ignored.
    if (!m_imProbe->isCurrent(ticket))
        return;
    if (!reachable) {
        qDebug() << "KsUserledger::loginIMChecked"
                 << "cloud host unreachable";
        return;
    }
    if (m_loginInterface)
        m_loginInterface->loginIM(m_pendingImIdentity, m_pendingImSignature);
}

// --- logouts -----------------------------------------------------------------------------

void KsUserledger::logout(QString logoutType, QString)
{
    // Whatever its type, the user is gone: an instant-messaging login still waiting is dropped.
    m_imProbe->cancel();
    announceLogout(logoutType, true);
    // The user is cleared after the announcement, and cleared again on the common path that
    // follows.
    setUserInfo(QJsonObject());
    // A LoggedOut state is reported only for the three logout types; any other type clears the
    // user here without a report.
    sltgoToCommonLogin(logoutType, QJsonObject());
}

void KsUserledger::sltKickOffline()
{
    m_imProbe->cancel();
    if (m_loginInterface) {
        // Unlike a logout, this teardown runs whether or not single sign-on or an
        // instant-messaging login was set up.
        m_loginInterface->logoutIM(this);
        m_loginInterface->uninitIM();
    }
    announceLogout(QString(), false);
    setUserInfo(QJsonObject());
    reportState(KickedOff, QString());
}

void KsUserledger::reportLoggedOut()
{
    setUserInfo(QJsonObject());
    reportState(LoggedOut, QString());
}

void KsUserledger::reportState(LoginState state, const QString &loginType)
{
    emit sglLoginStateChanged(state);
    // The state goes out as its number in text; for example, LoggedOut becomes "1".
    emit sglLoginStateChangedWithInfo(QJsonObject {
        { QStringLiteral("LoginState"), QString::number(int(state)) },
        { QStringLiteral("LoginType"), loginType },
    });
}

// --- network errors of the account requests ----------------------------------------------

void KsUserledger::sltHttpNetError(QString)
{
    // Each network error reports false with a translated message; the request's own error text is
    // not passed on.
    emit sglHttpNetError(false, QCoreApplication::translate("QObject", "ID_NetWork_Connect_Error"));
}

void KsUserledger::sltHttpAuthenticateError()
{
    // Only an authentication failure gets a message of its own.
    emit sglHttpNetError(false, QCoreApplication::translate("QObject", "ID_Cloud_Authenticate_Error"));
}

void KsUserledger::sltHttpConnectError()
{
    emit sglHttpNetError(false, QCoreApplication::translate("QObject", "ID_NetWork_Connect_Error"));
}

void KsUserledger::slthttptimeout()
{
    emit sglHttpNetError(false, QCoreApplication::translate("QObject", "ID_NetWork_Connect_Error"));
}

// --- remembered users --------------------------------------------------------------------

void KsUserledger::answerUserQuery(const QString &nullType)
{
    const QJsonArray rows = m_users->queryAll();
    // An empty table or a failed query sends only the null signal, carrying the caller's type.
    if (rows.isEmpty()) {
        emit sglNullLoginUserData(nullType);
        return;
    }
    emit sglAllLoginUserData(rows);
    // Given the query's order, the first row is the newest login.
    emit sglLoginUserData(rows.first().toObject());
}

void KsUserledger::sltQueryLoginUser()
{
    answerUserQuery(QStringLiteral("Query"));
}

void KsUserledger::sltQueryLoginUserAfterDel()
{
    answerUserQuery(QStringLiteral("QueryAfterDel"));
}

void KsUserledger::sltDeleteLoginUser(QJsonObject request)
{
    QString type = request.value(QLatin1String("type")).toString();
    // A request with no type deletes.
    if (type.isEmpty())
        type = QStringLiteral("delete");
    m_users->changeRow(
        type, request.value(QLatin1String("userName")).toString(), request.value(QLatin1String("uid")).toString());
    // The list is sent again after any change, or "QueryAfterDel" if the table is now empty.
    sltQueryLoginUserAfterDel();
}

void KsUserledger::sltAfterModfiypassword(QJsonObject info)
{
    // A password change is handled like a delete request, and its type decides between deleting
    // and forgetting.
    sltDeleteLoginUser(info);
}

void KsUserledger::updateLoginUser(QString column, QString value, QString userName, QString uid)
{
    // The false result for an unknown column is dropped.
    m_users->updateColumn(column, value, userName, uid);
}

// --- relays and slots of later changes ---------------------------------------------------

void KsUserledger::sltLoginWindowState(bool) { }

// This slot accepts the signal and does nothing.
void KsUserledger::sltClickLoginTab(QJsonObject) { }

void KsUserledger::sltGoToLoginAgain()
{
    emit sglGoToLoginAgain();
}
