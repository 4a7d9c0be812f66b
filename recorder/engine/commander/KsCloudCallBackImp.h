/*
 * Declares the Qt adapter for the cloud panel's callback interface, registered so the object can
 * be cast to it, with signals for the network going on or off line and for the login result with
 * user name and avatar path.
 */
#pragma once

#include "IKsClound.h"

#include <QObject>

Q_DECLARE_INTERFACE(IKsClound::ICallBack, "IKsClound::ICallBack")

// Cloud panel events as Qt signals: network state and the logged-in user.
class KsCloudCallBackImp : public QObject, public IKsClound::ICallBack
{
    Q_OBJECT
    Q_INTERFACES(IKsClound::ICallBack)
public:
    explicit KsCloudCallBackImp(QObject *parent = nullptr);
    ~KsCloudCallBackImp() override;

    void error(qint32 code, qint32 detail) override;
    void onStoped() override;
    void netStatusChanged(bool online) override;
    void loginWindowState(bool visible) override;
    void userStatusChanged(bool loggedIn, QString userName, QString avatarPath) override;

signals:
    void sigNetworkStatusChanged(const bool &online);
    void sigUserLoginResult(const bool &loggedin, const QString &name, const QString &path);
};
