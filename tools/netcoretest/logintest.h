#pragma once

#include "IKsUserledger.h"

#include <QJsonObject>
#include <QObject>

class IKsNetWorkManager;
class KsIPC;

// Opens the login window through the network centre's login manager and listens to its
// outcome. Without a network or login manager every step that needs one is skipped.
class logintest : public QObject
{
    Q_OBJECT
public:
    explicit logintest(QObject *parent = nullptr);

    void userLogin();
    // The settings the login window is opened with.
    static QJsonObject loginSettings();

public slots:
    void sltInfoMain(QJsonObject info);
    void sltLoginStateChanged(LoginState state);
    void sltGoToLoginAgain();
    void sltDoRegResult(int code, QString first, QString second);
    void sltLoginWindowState(bool flag);

private:
    IKsNetWorkManager *m_manager = nullptr; // not owned
    IKsUserledger *m_loginManager = nullptr; // not owned
    KsIPC *m_ipc = nullptr; // a child of this object
};
