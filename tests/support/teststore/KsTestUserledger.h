#pragma once

#include "IKsUserledger.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtPlugin>

// The remembered-users store as a test stands it in: every signal and slot the login plug-in
// and the cloud panel reach by name, each call recorded, and a scripted user logged in when
// the login window is asked for.
//
// Tests reach it through the meta-object (it lives inside a plug-in): the property "calls"
// lists the calls made ("logout(PantouraLogOutSelf,true)", ...), "ipcTexts" the texts its
// IPC object delivered; setScriptedLogin sets the login reply given on showLoginWindow (an
// empty object: the window opens and nobody logs in). At start the reply is read from the
// JSON file named by TAVO_TESTSTORE_LOGIN, when set; TAVO_TESTSTORE_LOG names a file each
// call is appended to, for tests that watch another process.
class KsTestUserledger : public QObject, public IKsUserledger
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Netcore.KsUserledger.Plugin" FILE "teststore.json")
    Q_INTERFACES(IKsUserledger)
    Q_PROPERTY(QStringList calls READ calls)
    Q_PROPERTY(QStringList ipcTexts READ ipcTexts)
public:
    KsTestUserledger();
    ~KsTestUserledger();

    QStringList calls() const { return m_calls; }
    QStringList ipcTexts() const { return m_ipcTexts; }
    Q_INVOKABLE void setScriptedLogin(const QJsonObject &reply);
    Q_INVOKABLE void clearCalls() { m_calls.clear(); }
    // The remembered users a user query answers with, newest first (none at start).
    Q_INVOKABLE void setRememberedUsers(const QJsonArray &users) { m_rememberedUsers = users; }

    QObject *getObject() override { return this; }
    void LoginProcess(QString userName, QString password, int remPassword, bool autoLogin) override;
    bool isLogin() override;
    QJsonObject getUserInfo() override;
    QString getUserInfoValue(QString key) override;
    QVariant getUserInfoVariant(QString key) override;
    void closeLoginWindow() override;
    void setUserInfo(QJsonObject userInfo) override;
    void logout(QString logoutType, QString unused) override;
    void showLoginWindow(QJsonObject settings, QList<QWidget *> widgets, QWidget *parent) override;
    void showLoginTickOffWindow(QJsonObject settings, QWidget *parent) override;
    void setIPC(KsIPC *ipc) override;
    KsIPC *getIPC() override;
    void updateLoginUser(QString column, QString value, QString userName, QString uid) override;
    void loginWithUserInfo(QJsonObject userInfo) override;
    void queryCurrentUserInfo() override;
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
    void sglCheckQuckLoginInfoResult(QJsonObject userInfo, bool flag);
    void sglGoToLoginAgain();
    void sigDoRegResult(int code, QString first, QString second);
    void sigUseDirect();
    void sigGovementLogin();
    void sgluniteLoginWithInfo(QJsonObject params);

public slots:
    void sltAutoLoginInfoMain(QJsonObject reply);
    void sltHttpNetError(QString message);
    void sltHttpAuthenticateError();
    void sltHttpConnectError();
    void slthttptimeout();
    void sltKickOffline();
    void sltRecvInfo(QString info);
    void sltLoginWindowState(bool flag);
    void sltgoToCommonLogin(QString type, QJsonObject param);
    void sltQueryQuckLoginUser();
    void sltSendQuckLoginUser(QJsonObject userInfo);
    void sltQueryLoginUser();
    void sltQueryLoginUserAfterDel();
    void sltGetQuckLoginUserInfo();
    void sltDeleteLoginUser(QJsonObject user);
    void sltGeneratorLoginCode();
    void sltClickLoginTab(QJsonObject tab);
    void sltGoToLoginAgain();
    void sltCheckQuckLoginInfo(QString userName);
    void sltAfterModfiypassword(QJsonObject info);
    void sltLoginTokenReturn(bool ok, QString first, QString second);

private:
    void record(const QString &call);
    void logInScripted();
    void takeLogin(const QJsonObject &data, const QString &loginType);
    void reportState(LoginState state, const QString &loginType);
    void sendIpcEvent(const QString &eventId, const QJsonObject &property);

    QStringList m_calls;
    QStringList m_ipcTexts;
    QJsonObject m_scriptedLogin;
    QJsonObject m_user;
    QJsonArray m_rememberedUsers;
    QPointer<KsIPC> m_ipc;
};
