#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

class KsIPC;
class QWidget;

// The login state that the login manager reports with sglLoginStateChanged(LoginState). A
// global type, so the signal's signature reads "LoginState" wherever it is connected by name.
enum LoginState {
    LoggedIn = 0,
    LoggedOut = 1,
    KickedOff = 2, // logged in elsewhere and dropped here
};
Q_DECLARE_METATYPE(LoginState)

// Registers LoginState for queued connections; harmless to call more than once.
inline int registerLoginStateMetaType()
{
    return qRegisterMetaType<LoginState>("LoginState");
}

// The login manager, the remembered-users store plug-in ("Netcore.KsUserledger.Plugin"), as
// the network centre hands it out. The operations keep this order: it is the plug-in's ABI.
// No virtual destructor: the plug-in owns its object.
class IKsUserledger
{
public:
    virtual QObject *getObject() = 0;
    virtual void LoginProcess(QString userName, QString password, int remPassword, bool autoLogin) = 0;
    virtual bool isLogin() = 0;
    virtual QJsonObject getUserInfo() = 0;
    virtual QString getUserInfoValue(QString key) = 0;
    virtual QVariant getUserInfoVariant(QString key) = 0;
    virtual void closeLoginWindow() = 0;
    virtual void setUserInfo(QJsonObject userInfo) = 0;
    virtual void logout(QString logoutType, QString unused) = 0;
    virtual void showLoginWindow(QJsonObject settings, QList<QWidget *> widgets, QWidget *parent) = 0;
    virtual void showLoginTickOffWindow(QJsonObject settings, QWidget *parent) = 0;
    // Keeps ipc (not owned) and listens to its texts.
    virtual void setIPC(KsIPC *ipc) = 0;
    virtual KsIPC *getIPC() = 0;
    virtual void updateLoginUser(QString column, QString value, QString userName, QString uid) = 0;
    virtual void loginWithUserInfo(QJsonObject userInfo) = 0;
    virtual void queryCurrentUserInfo() = 0;
    virtual void loginByToken(QJsonObject tokenInfo) = 0;

protected:
    ~IKsUserledger() = default;
};

#define IKsUserledger_iid "com.zum.tessel.IKsUserledger/1.0"
Q_DECLARE_INTERFACE(IKsUserledger, IKsUserledger_iid)
