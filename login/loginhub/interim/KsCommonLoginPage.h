/*
 * Declares the account-and-password page's signals and slots, which the login dialog connects to
 * the rest of the program. The object name set in the constructor lets the page be found with
 * findChild. interimCalls shows which slots ran, and receiverCount counts connections per signal
 * by its normalised signature, such as "sigLoginProcess(QString,QString,int,bool)".
 */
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
    // The same signal name appears on the scan-code page, so a count must be taken on the right
    // page object.
    void siggetNetworkStatusbythread(QString);

public slots:
    // Each slot below records only its name, so repeated calls appear as repeated equal entries.
    void slotLoginResult(bool flag, QString text);
    void slotHttpNetError(bool flag, QString text);
    void slotLoginUserData(QJsonObject object);
    void slotUserOtherUserAccount();
    void slotUserAccountForLogin(QJsonObject object);
    void slotSendQuckLoginUserInfo(QJsonObject object);
    void slotNullLoginUserData(QString text);
    void slotCheckQuckLoginInfoResult(QJsonObject object, bool flag);
    void slotRemRegAndFindPasswordUser(QString text1, QString text2);
    void slotCheckUserExist(bool flag, QString text);
    void sltPosChanged(int value1, int value2);
    void sltNetworkStatus(bool flag, QString text);

private:
    QMap<QString, QVariant> m_settings;
};
