/*
 * Declares the login plug-in object that the rest of the program reaches through IKsUserledger. It
 * keeps the current user in m_user, which the inline getters read and setUserInfo replaces
 * directly. It trades that user with the other programs of this user over the IPC channel given to
 * setIPC. Every incoming channel message enters through sltRecvInfo and is dispatched to one of
 * the recv helpers, while outgoing ones pass through sendIpc, which does nothing while no channel
 * is set. Users announced by the other programs are kept newest first in m_quckLoginUsers, and
 * m_currentQuckLoginUser is the one offered for quick login.
 */
#pragma once

#include "IKsUserledger.h"
#include "KsCurrentUser.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QtPlugin>

#include <memory>

class IKsLoginhub;
class IKsSpanlinkManager;
class KsImProbe;
class KsRememberedUsers;

// The network centre's login manager: opens the login plug-in's window with its settings
// map, turns login results into the current user and login states, remembers users in
// "userInfo/userLogin.db" below "netcoreDir" and drives the instant-messaging link.
class KsUserledger : public QObject, public IKsUserledger
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Netcore.KsUserledger.Plugin" FILE "userledger.json")
    Q_INTERFACES(IKsUserledger)
public:
    KsUserledger();
    ~KsUserledger();

    // Returns the object itself, so callers holding only the interface can connect to the signals
    // and slots declared below.
    QObject *getObject() override { return this; }
    void LoginProcess(QString userName, QString password, int remPassword, bool autoLogin) override;
    bool isLogin() override;
    QJsonObject getUserInfo() override { return m_user.json(); }
    QString getUserInfoValue(QString key) override { return m_user.value(key); }
    QVariant getUserInfoVariant(QString key) override { return m_user.variant(key); }
    void closeLoginWindow() override;
    // An empty object clears the current user, which is how recvKickOff drops a kicked-off login
    // before reporting it.
    void setUserInfo(QJsonObject userInfo) override { m_user.set(userInfo); }
    void logout(QString logoutType, QString unused) override;
    void showLoginWindow(QJsonObject settings, QList<QWidget *> widgets, QWidget *parent) override;
    void showLoginTickOffWindow(QJsonObject settings, QWidget *parent) override;
    void setIPC(KsIPC *ipc) override;
    KsIPC *getIPC() override;
    void updateLoginUser(QString column, QString value, QString userName, QString uid) override;
    void loginWithUserInfo(QJsonObject userInfo) override;
    // Returns nothing at once: it only sends the query on the channel, and any answer arrives
    // later through sltRecvInfo as an announcement.
    void queryCurrentUserInfo() override { sltQueryQuckLoginUser(); }
    void loginByToken(QJsonObject tokenInfo) override;

signals:
    void sglInfoMain(QJsonObject info);
    void sglLoginStateChanged(LoginState state);
    void sglLoginStateChangedWithInfo(QJsonObject info);
    void sglHttpNetError(bool flag, QString message);
    void sglLoginWindowState(bool flag);
    void sglReceiveQuckLoginUserInfo(QJsonObject userInfo);
    void sglAllLoginUserData(QJsonArray users);
    void sglLoginUserData(QJsonObject user);
    void sglNullLoginUserData(QString type);
    void sglSendQuckLoginUserInfo(QJsonObject userInfo);
    void sglSendLoginCode(QString code, QString actionType, QString picturePath);
    void sglClickLoginTab(QJsonObject tab);
    // Carries the current quick-login user and true only when its non-empty username equals the
    // one asked about, otherwise an empty object and false.
    void sglCheckQuckLoginInfoResult(QJsonObject userInfo, bool flag);
    void sglGoToLoginAgain();
    void sigDoRegResult(int code, QString first, QString second);
    void sigUseDirect();
    void sigGovementLogin();
    // Emitted with just the uid and token of an announced user, when the program runs in screen
    // mode, is not logged in and no logout has been seen.
    void sgluniteLoginWithInfo(QJsonObject params);

public slots:
    void sltAutoLoginInfoMain(QJsonObject reply);
    void sltHttpNetError(QString message);
    void sltHttpAuthenticateError();
    void sltHttpConnectError();
    void slthttptimeout();
    void sltKickOffline();
    // Event ids other than the five known ones are ignored.
    void sltRecvInfo(QString info);
    void sltLoginWindowState(bool flag);
    void sltgoToCommonLogin(QString type, QJsonObject param);
    void sltQueryQuckLoginUser();
    void sltSendQuckLoginUser(QJsonObject userInfo);
    void sltQueryLoginUser();
    void sltQueryLoginUserAfterDel();
    void sltGetQuckLoginUserInfo();
    void sltDeleteLoginUser(QJsonObject request);
    void sltGeneratorLoginCode();
    void sltClickLoginTab(QJsonObject tab);
    void sltGoToLoginAgain();
    void sltCheckQuckLoginInfo(QString userName);
    void sltAfterModfiypassword(QJsonObject info);
    void sltLoginTokenReturn(bool success, QString token, QString unused);

private:
    void initUserFolders();
    void initLoginLib();
    void initSpanlinkLib();
    void applyImSetting(const QJsonObject &imSetting, bool resetLoggedIn);
    void loggedIn(const QJsonObject &param, bool silentLogin);
    // account: an account login of the dialog, the only login whose password may be kept.
    void rememberUser(const QJsonObject &param, bool account);
    void loginIMChecked(const QString &identity, const QString &signature);
    void sltImProbeAnswered(quint64 ticket, bool reachable);
    void reportLoggedOut();
    void reportState(LoginState state, const QString &loginType);
    void answerUserQuery(const QString &nullType);
    // Scan-login code (KsUserledgerLoginCode.cpp).
    void removeOldLoginCodePictures(const QString &folder);

    // Current-user messages with the other programs of this user (KsUserledgerIpc.cpp).
    void sendIpc(const QString &eventId, const QJsonObject &property);
    // With withType false, only the user is sent, under the plain logout event.
    void announceLogout(const QString &logoutType, bool withType);
    void recvKickOff();
    void recvGlobalLogout(const QJsonObject &property);
    void recvAnnouncement(const QJsonObject &property);
    void recvOtherLogout(const QJsonObject &property);
    // Knows the operations "add", "del" and "changeCurrentQuckLoginUser"; any other string changes
    // nothing.
    void updateQuckLoginUserList(const QJsonObject &user, const QString &operation);
    void answerCurrentUserQuery();

    IKsLoginhub *m_loginInterface = nullptr;
    IKsSpanlinkManager *m_networkManager = nullptr;
    KsCurrentUser m_user;
    // Becomes null when the channel object is destroyed, after which sendIpc sends nothing and
    // getIPC returns null.
    QPointer<KsIPC> m_ipc;
    // A kick-off message from the channel is acted on only while this is set.
    bool m_singleSignOn = false;
    // Decides whether a kick-off first logs out of instant messaging before uninitialising it.
    bool m_imLoggedIn = false;
    // Holds at most one entry per username, with the latest announcement at the front.
    QJsonArray m_quckLoginUsers;
    QJsonObject m_currentQuckLoginUser;
    // Sent as "ap" with a global logout, so a program can recognise and skip its own message when
    // it comes back.
    QString m_appName;
    QJsonArray m_classList;
    QJsonObject m_tokenLoginRecord;
    std::unique_ptr<KsRememberedUsers> m_users;
    std::unique_ptr<KsImProbe> m_imProbe;
    QString m_pendingImIdentity;
    QString m_pendingImSignature;
};
