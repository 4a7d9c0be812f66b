#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

class QWidget;

// The login plug-in as the remembered-users store uses it: the login window, the logged-in-
// elsewhere window, silent logins and the instant-messaging link. Results go to the receiver
// passed in, by signal and slot names both sides agree on.
// No virtual destructor: the object belongs to the plug-in and is never deleted through this.
class IKsLoginhub
{
public:
    virtual QObject *getObject() = 0;
    virtual void getLoginWindow(
        const QMap<QString, QVariant> &settings, QList<QWidget *> extraPages, QWidget *parent, QObject *receiver)
        = 0;
    virtual void closeLoginWindow() = 0;
    virtual void getLoginTickOffWindow(const QMap<QString, QVariant> &settings, QWidget *parent, QObject *receiver) = 0;
    virtual void LoginProcess(QString username, QString password, int rememberMe, bool issign, QObject *receiver) = 0;
    virtual void quckLoginProcess(QString uid, QString token, bool rememberMe, bool issign, QObject *receiver) = 0;
    virtual void endSignal(QString which, QObject *receiver) = 0;
    virtual void initIM(int imModel, int appId, int accountType, QObject *receiver) = 0;
    virtual void uninitIM() = 0;
    virtual void loginIM(QString identifier, QString signature) = 0;
    virtual void logoutIM(QObject *receiver) = 0;
    virtual void loginToken(QString token, QObject *receiver) = 0;
};

#define IKsLoginhub_iid "com.zum.tessel.netcore.IKsLoginhub/1.0"
Q_DECLARE_INTERFACE(IKsLoginhub, IKsLoginhub_iid)
