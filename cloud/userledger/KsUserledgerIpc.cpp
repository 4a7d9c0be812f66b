// The current user between the programs of this user: announcements of logins and logouts on
// the IPC channel, the others' users offered for quick login, and the query who is logged in.
#include "KsUserledger.h"

#include "IKsLoginhub.h"
#include "KsCommonUtils.h"
#include "KsIPC.h"
#include "KsImProbe.h"

#include <QCoreApplication>

namespace {

const char *const kCurrentUserInfo = "ID_NETCORE_CURRENTUSERINFO";
const char *const kCurrentUserLogout = "ID_NETCORE_CURRENTUSERINFO_LOGOUT";
const char *const kQueryCurrentUser = "ID_NETCORE_QUERYCURRENTUSERINFO";
const char *const kGlobalLogout = "ID_DOORLANE_IPC_USERLOGOUT";
const char *const kKickOff = "ID_DOORLANE_IPC_USERKICKOFF";
const char *const kGlobalLogoutType = "TavoGlobalLogOut";

// Either spelling of the property turns screen mode on.
bool runsInScreen()
{
    return qApp->property("runInScreen").toBool() || qApp->property("runinscreen").toBool();
}

// A missing key or a non-string value gives an empty string, so callers test emptiness rather than
// presence.
QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

} // namespace

void KsUserledger::setIPC(KsIPC *ipc)
{
    // One connection per channel: a second call must not make every message count twice, and a
    // new channel replaces the old one.
    if (m_ipc && m_ipc != ipc)
        disconnect(m_ipc, &KsIPC::sigRecvInfo, this, &KsUserledger::sltRecvInfo);
    m_ipc = ipc;
    // UniqueConnection keeps a repeated call with the same channel from connecting twice, since
    // the disconnect above runs only for a different channel.
    if (m_ipc)
        connect(m_ipc, &KsIPC::sigRecvInfo, this, &KsUserledger::sltRecvInfo, Qt::UniqueConnection);
}

KsIPC *KsUserledger::getIPC()
{
    return m_ipc;
}

void KsUserledger::sendIpc(const QString &eventId, const QJsonObject &property)
{
    // A failed send is not retried: the others ask again with their next query.
    if (m_ipc)
        m_ipc->sentInfo(KsCommonUtils::encodeIpcMessage(eventId, property));
}

// For example, withType true and logoutType "TavoGlobalLogOut" sends the user, the type and this
// program's name under the global logout id, while any other type stays on the plain logout id.
void KsUserledger::announceLogout(const QString &logoutType, bool withType)
{
    QJsonObject property { { QStringLiteral("user"), KsCommonUtils::ipcUser(m_user.json()) } };
    QString eventId = QLatin1String(kCurrentUserLogout);
    if (withType) {
        property.insert(QStringLiteral("logoutType"), logoutType);
        property.insert(QStringLiteral("ap"), m_appName);
        if (logoutType == QLatin1String(kGlobalLogoutType))
            eventId = QLatin1String(kGlobalLogout);
    }
    sendIpc(eventId, property);
}

// Other programs answer through answerCurrentUserQuery, so replies come back as current-user
// announcements.
void KsUserledger::sltQueryQuckLoginUser()
{
    sendIpc(QLatin1String(kQueryCurrentUser), QJsonObject());
}

void KsUserledger::sltSendQuckLoginUser(QJsonObject userInfo)
{
    sendIpc(QLatin1String(kCurrentUserInfo), { { QStringLiteral("user"), KsCommonUtils::ipcUser(userInfo) } });
}

// Emits nothing while no other program has announced a user.
void KsUserledger::sltGetQuckLoginUserInfo()
{
    if (!m_currentQuckLoginUser.isEmpty())
        emit sglSendQuckLoginUserInfo(m_currentQuckLoginUser);
}

// An empty stored name never matches, so even an empty userName gets false when the stored user
// has no username.
void KsUserledger::sltCheckQuckLoginInfo(QString userName)
{
    const QString current = text(m_currentQuckLoginUser, "username");
    if (!m_currentQuckLoginUser.isEmpty() && !current.isEmpty() && current == userName)
        emit sglCheckQuckLoginInfoResult(m_currentQuckLoginUser, true);
    else
        emit sglCheckQuckLoginInfoResult(QJsonObject(), false);
}

// --- received messages -------------------------------------------------------------------

void KsUserledger::sltRecvInfo(QString info)
{
    const QJsonObject message = KsCommonUtils::decodeIpcMessage(info);
    const QString eventId = text(message, "eventid");
    const QJsonObject property = message.value(QLatin1String("property")).toObject();
    if (eventId == QLatin1String(kKickOff))
        recvKickOff();
    else if (eventId == QLatin1String(kGlobalLogout))
        recvGlobalLogout(property);
    else if (eventId == QLatin1String(kQueryCurrentUser))
        answerCurrentUserQuery();
    else if (eventId == QLatin1String(kCurrentUserInfo))
        recvAnnouncement(property);
    else if (eventId == QLatin1String(kCurrentUserLogout))
        recvOtherLogout(property);
}

void KsUserledger::recvKickOff()
{
    if (!m_singleSignOn)
        return;
    // The pending instant-messaging check is dropped first, so its answer cannot act on the login
    // being ended here.
    m_imProbe->cancel();
    if (m_imLoggedIn && m_loginInterface)
        m_loginInterface->logoutIM(this);
    if (m_loginInterface)
        m_loginInterface->uninitIM();
    // The user is cleared before the state is reported, so anything reacting to KickedOff already
    // sees no one logged in.
    setUserInfo(QJsonObject());
    reportState(KickedOff, QString());
}

void KsUserledger::recvGlobalLogout(const QJsonObject &property)
{
    // Our own global logout comes back to us as well: it must not end a login made since.
    if (text(property, "logoutType") != QLatin1String(kGlobalLogoutType) || text(property, "ap") == m_appName)
        return;
    m_imProbe->cancel();
    reportLoggedOut();
}

void KsUserledger::recvAnnouncement(const QJsonObject &property)
{
    const QJsonObject user = property.value(QLatin1String("user")).toObject();
    if (user.isEmpty())
        return;
    // The announced user becomes the quick-login candidate even when this program is already
    // logged in; only the offer below is skipped.
    m_currentQuckLoginUser = user;
    updateQuckLoginUserList(user, QStringLiteral("add"));
    if (isLogin())
        return;
    emit sglSendQuckLoginUserInfo(m_currentQuckLoginUser);
    // The "currentUserLogout" flag, set in recvOtherLogout, stops further automatic logins for the
    // rest of the run once any program has announced a logout.
    if (runsInScreen() && !qApp->property("currentUserLogout").toBool())
        emit sgluniteLoginWithInfo({ { QStringLiteral("uid"), user.value(QLatin1String("uid")) },
            { QStringLiteral("token"), user.value(QLatin1String("token")) } });
}

void KsUserledger::recvOtherLogout(const QJsonObject &property)
{
    // The flag is set before the empty-user check, so even a logout without a user blocks later
    // automatic logins.
    if (runsInScreen())
        qApp->setProperty("currentUserLogout", true);
    const QJsonObject user = property.value(QLatin1String("user")).toObject();
    if (user.isEmpty())
        return;
    updateQuckLoginUserList(user, QStringLiteral("del"));
    // Example: with the list [B, A], B's logout leaves [A], and A becomes the current quick-login
    // user; an empty list leaves none.
    updateQuckLoginUserList(user, QStringLiteral("changeCurrentQuckLoginUser"));
    // Re-announces the remaining user, if its uid is ours, so the others learn who is still logged
    // in.
    answerCurrentUserQuery();
}

void KsUserledger::updateQuckLoginUserList(const QJsonObject &user, const QString &operation)
{
    if (operation == QLatin1String("del") || operation == QLatin1String("add")) {
        // Every copy of the user goes: one with an older token must never be offered again.
        const QJsonValue name = user.value(QLatin1String("username"));
        // Walks backwards so removeAt does not shift an entry past the loop before it is checked.
        for (int i = m_quckLoginUsers.size() - 1; i >= 0; --i) {
            if (m_quckLoginUsers.at(i).toObject().value(QLatin1String("username")) == name)
                m_quckLoginUsers.removeAt(i);
        }
        if (operation == QLatin1String("add"))
            m_quckLoginUsers.prepend(user);
    } else if (operation == QLatin1String("changeCurrentQuckLoginUser")) {
        m_currentQuckLoginUser = m_quckLoginUsers.isEmpty() ? QJsonObject() : m_quckLoginUsers.first().toObject();
    }
}

void KsUserledger::answerCurrentUserQuery()
{
    const QString uid = m_user.value(QStringLiteral("uid"));
    // A quick-login user that exists but has another uid means no answer at all, even if this
    // program has a user of its own.
    if (!m_currentQuckLoginUser.isEmpty()) {
        const QString quickUid = text(m_currentQuckLoginUser, "uid");
        if (!quickUid.isEmpty() && quickUid == uid)
            sltSendQuckLoginUser(m_currentQuckLoginUser);
    } else if (!uid.isEmpty()) {
        // Without a quick-login user, our own user is announced whenever it has a uid.
        sltSendQuckLoginUser(m_user.json());
    }
}
