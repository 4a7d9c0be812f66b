#pragma once

#include "KsInterimPage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QVariant>

// Stand-in for the account-and-password page: the dialog's protocol and signals, no form yet.
class KsCommonLoginPage : public KsInterimPage
{
    Q_OBJECT

public:
    KsCommonLoginPage(double scale, QWidget *parent = nullptr);

    void initWidget(const QMap<QString, QVariant> &settings);
    void setPageVisible(bool visible);

signals:
    void sigGoToRegisterPage();
    void sigGoToDownloadAppCodePage();
    void sigGoToRetrievePasswordPage();
    void sigCheckUserExist(QString);
    void sigCloseWindow(bool);
    void sigLeftPageContentVisible(bool);
    void sigLoginProcess(QString, QString, int, bool);
    void sigQuckLoginProcess(QString, QString, bool, bool);
    void sigGoToNoGeneralTips(QString, QString);
    void sigCheckQuckLoginInfo(QString);
    void sigUseDirect();
    void sigGovementLogin();
    void sigGoToFaceLogin();
    void siggetNetworkStatusbythread(QString);

public slots:
    void slotLoginResult(bool a0, QString a1);
    void slotHttpNetError(bool a0, QString a1);
    void slotLoginUserData(QJsonObject a0);
    void slotUserOtherUserAccount();
    void slotUserAccountForLogin(QJsonObject a0);
    void slotSendQuckLoginUserInfo(QJsonObject a0);
    void slotNullLoginUserData(QString a0);
    void slotCheckQuckLoginInfoResult(QJsonObject a0, bool a1);
    void slotRemRegAndFindPasswordUser(QString a0, QString a1);
    void slotCheckUserExist(bool a0, QString a1);
    void sltPosChanged(int a0, int a1);
    void sltNetworkStatus(bool a0, QString a1);

private:
    QMap<QString, QVariant> m_settings;
};
