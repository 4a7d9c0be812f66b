#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

// The login plug-in's receiver as the remembered-users store is: every signal and slot the
// plug-in connects by name. Slots record their calls ("name(first argument)"); the user queries
// answer from a list the test sets, as the store answers from its database.
class RecordingLoginStore : public QObject
{
    Q_OBJECT

public:
    QStringList calls;
    QJsonArray users;

    int count(const QString &call) const { return calls.count(call); }

signals:
    void sglClickLoginTab(QJsonObject);
    void sglLoginWindowState(bool);
    void sglAllLoginUserData(QJsonArray);
    void sglLoginUserData(QJsonObject);
    void sglSendQuckLoginUserInfo(QJsonObject);
    void sglNullLoginUserData(QString);
    void sglSendLoginCode(QString, QString, QString);
    void sglCheckQuckLoginInfoResult(QJsonObject, bool);
    void sigDoRegResult(int, QString, QString);
    void sigUseDirect();
    void sigGovementLogin();
    void sglInfoMain(QJsonObject);

public slots:
    void sltgoToCommonLogin(QString type, QJsonObject param);
    void sltLoginWindowState(bool shown);
    void sltQueryQuckLoginUser();
    void sltQueryLoginUser();
    void sltGetQuckLoginUserInfo();
    void sltDeleteLoginUser(QJsonObject record);
    void sltGeneratorLoginCode();
    void sltCheckQuckLoginInfo(QString userName);
    void sltClickLoginTab(QJsonObject tab);
    void sltAfterModfiypassword(QJsonObject record);
    void sltHttpNetError(QString mark);
    void sltHttpAuthenticateError();
    void sltHttpConnectError();
    void slthttptimeout();
    void sltAutoLoginInfoMain(QJsonObject reply);
    void sltLoginTokenReturn(bool success, QString data, QString message);
    void sltKickOffline();
    void sltGoToLoginAgain();
};
