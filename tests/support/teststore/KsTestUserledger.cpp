#include "KsTestUserledger.h"

#include "KsIPC.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>
#include <QWidget>

namespace {

QJsonObject defaultLogin()
{
    return QJsonObject {
        { "success", true },
        { "message", "" },
        { "data",
            QJsonObject {
                { "uid", "10001" },
                { "username", "teacher" },
                { "realname", "Test Teacher" },
                { "avatar", "" },
                { "token", "test-token-10001" },
            } },
    };
}

// Unset or unreadable gives the default reply; a file that is not a JSON object gives an empty
// reply, after which the login window opens and never answers.
QJsonObject readLoginFile()
{
    const QString path = qEnvironmentVariable("TAVO_TESTSTORE_LOGIN");
    if (path.isEmpty())
        return defaultLogin();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return defaultLogin();
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The user object of the IPC messages: these members of a record, null where it lacks one.
QJsonObject ipcUser(const QJsonObject &record)
{
    QJsonObject user;
    // Missing members come out as null, so every user object carries all five keys.
    for (const char *key : { "uid", "username", "token", "avatar", "realname" })
        user.insert(key, record.contains(key) ? record.value(key) : QJsonValue());
    return user;
}

} // namespace

KsTestUserledger::KsTestUserledger()
    : m_scriptedLogin(readLoginFile())
{
    registerLoginStateMetaType();
}

KsTestUserledger::~KsTestUserledger() = default;

void KsTestUserledger::setScriptedLogin(const QJsonObject &reply)
{
    m_scriptedLogin = reply;
}

void KsTestUserledger::record(const QString &call)
{
    m_calls.append(call);
    const QString path = qEnvironmentVariable("TAVO_TESTSTORE_LOG");
    if (path.isEmpty())
        return;
    // The log is opened per call, so each line is already on disk if the process dies.
    QFile log(path);
    if (log.open(QIODevice::Append))
        log.write(call.toUtf8() + '\n');
}

void KsTestUserledger::LoginProcess(QString userName, QString password, int remPassword, bool autoLogin)
{
    Q_UNUSED(password)
    record(QStringLiteral("LoginProcess(%1,%2,%3)").arg(userName).arg(remPassword).arg(autoLogin));
}

bool KsTestUserledger::isLogin()
{
    // Login state rests on uid alone.
    return !m_user.value("uid").toString().isEmpty();
}

QJsonObject KsTestUserledger::getUserInfo()
{
    return m_user;
}

QString KsTestUserledger::getUserInfoValue(QString key)
{
    return m_user.value(key).toString();
}

QVariant KsTestUserledger::getUserInfoVariant(QString key)
{
    return m_user.value(key).toVariant();
}

void KsTestUserledger::closeLoginWindow()
{
    record(QStringLiteral("closeLoginWindow()"));
}

void KsTestUserledger::setUserInfo(QJsonObject userInfo)
{
    record(QStringLiteral("setUserInfo(%1)").arg(compact(userInfo)));
    m_user = userInfo;
}

void KsTestUserledger::logout(QString logoutType, QString unused)
{
    record(QStringLiteral("logout(%1,%2)").arg(logoutType, unused));
    // The logout event still carries the user, because it is built before m_user is cleared.
    sendIpcEvent(QStringLiteral("ID_NETCORE_CURRENTUSERINFO_LOGOUT"),
        QJsonObject { { "user", ipcUser(m_user) }, { "logoutType", logoutType } });
    m_user = QJsonObject();
    static const QStringList known { "PantouraLogOutSelf", "TavoLogOutSelf", "TavoGlobalLogOut" };
    // Only these three types report LoggedOut; any other type clears the user without a state
    // signal.
    if (known.contains(logoutType))
        reportState(LoggedOut, QString());
}

void KsTestUserledger::showLoginWindow(QJsonObject settings, QList<QWidget *> widgets, QWidget *parent)
{
    // A missing parent is written as "null".
    record(QStringLiteral("showLoginWindow(%1,%2,%3)")
               .arg(compact(settings))
               .arg(widgets.size())
               .arg(parent ? parent->objectName() : QStringLiteral("null")));
    // The real window answers from the event loop, after showLoginWindow has returned.
    QTimer::singleShot(0, this, [this] { logInScripted(); });
}

void KsTestUserledger::logInScripted()
{
    emit sglLoginWindowState(true);
    // The window is reported open; with an empty script it is never reported closed.
    if (m_scriptedLogin.isEmpty())
        return;
    // A successful reply installs the user before sglInfoMain, so listeners already see isLogin
    // true; a failed one changes no state but is still passed on.
    if (m_scriptedLogin.value("success").toBool())
        takeLogin(m_scriptedLogin.value("data").toObject(), QStringLiteral("CommonLogin"));
    emit sglInfoMain(m_scriptedLogin);
    emit sglLoginWindowState(false);
}

void KsTestUserledger::takeLogin(const QJsonObject &data, const QString &loginType)
{
    m_user = data;
    // Seconds since the epoch, stored as text.
    m_user.insert("loginTime", QString::number(QDateTime::currentSecsSinceEpoch()));
    reportState(LoggedIn, loginType);
    // The IPC user event follows the state signals.
    sltSendQuckLoginUser(m_user);
}

void KsTestUserledger::reportState(LoginState state, const QString &loginType)
{
    emit sglLoginStateChanged(state);
    // The state travels as its number in text, beside the login type.
    emit sglLoginStateChangedWithInfo(
        QJsonObject { { "LoginState", QString::number(int(state)) }, { "LoginType", loginType } });
}

void KsTestUserledger::sendIpcEvent(const QString &eventId, const QJsonObject &property)
{
    // Without an IPC the event is dropped.
    if (!m_ipc)
        return;
    const QJsonObject message {
        { "scenario", "ID_SCENARIO_UNKNOW" },
        { "from", "ID_PC_NETCORE" },
        { "eventid", eventId },
        { "property", property },
    };
    // Indented JSON (the default of toJson) in Base64, as the line carries it.
    m_ipc->sentInfo(QString::fromLatin1(QJsonDocument(message).toJson().toBase64()));
}

void KsTestUserledger::showLoginTickOffWindow(QJsonObject settings, QWidget *parent)
{
    Q_UNUSED(parent)
    record(QStringLiteral("showLoginTickOffWindow(%1)").arg(compact(settings)));
}

void KsTestUserledger::setIPC(KsIPC *ipc)
{
    // A missing IPC is recorded as port 0.
    record(QStringLiteral("setIPC(%1)").arg(ipc ? ipc->port() : 0));
    m_ipc = ipc;
    if (ipc)
        connect(ipc, SIGNAL(sigRecvInfo(QString)), this, SLOT(sltRecvInfo(QString)));
}

KsIPC *KsTestUserledger::getIPC()
{
    return m_ipc;
}

void KsTestUserledger::updateLoginUser(QString column, QString value, QString userName, QString uid)
{
    record(QStringLiteral("updateLoginUser(%1,%2,%3,%4)").arg(column, value, userName, uid));
}

void KsTestUserledger::loginWithUserInfo(QJsonObject userInfo)
{
    record(QStringLiteral("loginWithUserInfo(%1)").arg(compact(userInfo)));
}

void KsTestUserledger::queryCurrentUserInfo()
{
    record(QStringLiteral("queryCurrentUserInfo()"));
    sendIpcEvent(QStringLiteral("ID_NETCORE_QUERYCURRENTUSERINFO"), QJsonObject());
}

void KsTestUserledger::loginByToken(QJsonObject tokenInfo)
{
    record(QStringLiteral("loginByToken(%1)").arg(compact(tokenInfo)));
}

void KsTestUserledger::sltAutoLoginInfoMain(QJsonObject reply)
{
    record(QStringLiteral("sltAutoLoginInfoMain(%1)").arg(reply.value("success").toBool()));
    // Only a successful auto-login reply takes the user; a failure is just recorded.
    if (reply.value("success").toBool())
        takeLogin(reply.value("data").toObject(), reply.value("loginType").toString());
}

void KsTestUserledger::sltHttpNetError(QString message)
{
    record(QStringLiteral("sltHttpNetError(%1)").arg(message));
    emit sglHttpNetError(false, message);
}

void KsTestUserledger::sltHttpAuthenticateError()
{
    record(QStringLiteral("sltHttpAuthenticateError()"));
    emit sglHttpNetError(false, tr("ID_NET_ERROR"));
}

void KsTestUserledger::sltHttpConnectError()
{
    record(QStringLiteral("sltHttpConnectError()"));
    emit sglHttpNetError(false, tr("ID_NET_ERROR"));
}

void KsTestUserledger::slthttptimeout()
{
    record(QStringLiteral("slthttptimeout()"));
    emit sglHttpNetError(false, tr("ID_NET_ERROR"));
}

void KsTestUserledger::sltKickOffline()
{
    record(QStringLiteral("sltKickOffline()"));
    // Being kicked off clears the user before KickedOff is reported.
    m_user = QJsonObject();
    reportState(KickedOff, QString());
}

void KsTestUserledger::sltRecvInfo(QString info)
{
    m_ipcTexts.append(info);
}

void KsTestUserledger::sltLoginWindowState(bool flag)
{
    record(QStringLiteral("sltLoginWindowState(%1)").arg(flag));
}

void KsTestUserledger::sltgoToCommonLogin(QString type, QJsonObject param)
{
    record(QStringLiteral("sltgoToCommonLogin(%1)").arg(type));
    // A self login takes the parameters themselves as the user data.
    if (type == QLatin1String("PantouraLoginSelf")) {
        takeLogin(param, param.value("loginType").toString());
    } else if (type == QLatin1String("PantouraLogOutSelf") || type == QLatin1String("TavoLogOutSelf")
        || type == QLatin1String("TavoGlobalLogOut")) {
        m_user = QJsonObject();
        reportState(LoggedOut, QString());
    }
}

void KsTestUserledger::sltQueryQuckLoginUser()
{
    record(QStringLiteral("sltQueryQuckLoginUser()"));
    sendIpcEvent(QStringLiteral("ID_NETCORE_QUERYCURRENTUSERINFO"), QJsonObject());
}

void KsTestUserledger::sltSendQuckLoginUser(QJsonObject userInfo)
{
    sendIpcEvent(QStringLiteral("ID_NETCORE_CURRENTUSERINFO"), QJsonObject { { "user", ipcUser(userInfo) } });
}

void KsTestUserledger::sltQueryLoginUser()
{
    record(QStringLiteral("sltQueryLoginUser()"));
    // With no remembered users the query reports "Query" as empty; otherwise all users go out,
    // then the first alone.
    if (m_rememberedUsers.isEmpty()) {
        emit sglNullLoginUserData(QStringLiteral("Query"));
        return;
    }
    emit sglAllLoginUserData(m_rememberedUsers);
    emit sglLoginUserData(m_rememberedUsers.first().toObject());
}

void KsTestUserledger::sltQueryLoginUserAfterDel()
{
    record(QStringLiteral("sltQueryLoginUserAfterDel()"));
    emit sglNullLoginUserData(QStringLiteral("QueryAfterDel"));
}

void KsTestUserledger::sltGetQuckLoginUserInfo()
{
    record(QStringLiteral("sltGetQuckLoginUserInfo()"));
}

void KsTestUserledger::sltDeleteLoginUser(QJsonObject user)
{
    record(QStringLiteral("sltDeleteLoginUser(%1)").arg(compact(user)));
    // Deleting changes nothing here and always reports an empty list.
    emit sglNullLoginUserData(QStringLiteral("QueryAfterDel"));
}

void KsTestUserledger::sltGeneratorLoginCode()
{
    record(QStringLiteral("sltGeneratorLoginCode()"));
}

void KsTestUserledger::sltClickLoginTab(QJsonObject tab)
{
    record(QStringLiteral("sltClickLoginTab(%1)").arg(compact(tab)));
}

void KsTestUserledger::sltGoToLoginAgain()
{
    record(QStringLiteral("sltGoToLoginAgain()"));
    emit sglGoToLoginAgain();
}

void KsTestUserledger::sltCheckQuckLoginInfo(QString userName)
{
    record(QStringLiteral("sltCheckQuckLoginInfo(%1)").arg(userName));
    // Quick-login information is always reported as absent.
    emit sglCheckQuckLoginInfoResult(QJsonObject(), false);
}

void KsTestUserledger::sltAfterModfiypassword(QJsonObject info)
{
    record(QStringLiteral("sltAfterModfiypassword(%1)").arg(compact(info)));
}

void KsTestUserledger::sltLoginTokenReturn(bool ok, QString first, QString second)
{
    record(QStringLiteral("sltLoginTokenReturn(%1,%2,%3)").arg(ok).arg(first, second));
}
