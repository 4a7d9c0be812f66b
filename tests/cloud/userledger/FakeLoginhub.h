#pragma once

#include "IKsLoginhub.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtPlugin>

// The login plug-in as the store's tests stand it in (libloginhub.so in build/bin/fakeloginhub):
// every call recorded in "calls", the last settings map in "lastSettings", and the dialog's and
// the account operator's signals wired to the receiver by name, as the real plug-in wires them,
// so that a test can send a login result the way the dialog does.
class FakeLoginhub : public QObject, public IKsLoginhub
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Netcore.KsLoginhub.Plugin")
    Q_INTERFACES(IKsLoginhub)
    Q_PROPERTY(QStringList calls READ calls)
    Q_PROPERTY(QVariantMap lastSettings READ lastSettings)
public:
    QStringList calls() const { return m_calls; }
    QVariantMap lastSettings() const { return m_lastSettings; }
    Q_INVOKABLE void reset();
    // The dialog's and the operator's signals, sent to the receiver of the last wiring.
    Q_INVOKABLE void dialogResult(const QString &type, const QJsonObject &param)
    {
        emit siggoToCommonLogin(type, param);
    }
    Q_INVOKABLE void dialogQueryUsers() { emit sglQueryLoginUser(); }
    Q_INVOKABLE void dialogDeleteUser(const QJsonObject &request) { emit sglDeleteLoginUser(request); }
    Q_INVOKABLE void operatorReply(const QJsonObject &reply) { emit sigInfoMain(reply); }
    Q_INVOKABLE void tokenAnswer(bool success, const QString &token) { emit sigLoginToken(success, token, QString()); }
    Q_INVOKABLE void imKickOff() { emit sigKickOff(); }

    QObject *getObject() override { return this; }
    void getLoginWindow(const QMap<QString, QVariant> &settings, QList<QWidget *> extraPages, QWidget *parent,
        QObject *receiver) override;
    void closeLoginWindow() override { m_calls << QStringLiteral("closeLoginWindow"); }
    void getLoginTickOffWindow(const QMap<QString, QVariant> &settings, QWidget *parent, QObject *receiver) override;
    void LoginProcess(QString username, QString password, int rememberMe, bool issign, QObject *receiver) override;
    void quckLoginProcess(QString uid, QString token, bool rememberMe, bool issign, QObject *receiver) override;
    void endSignal(QString which, QObject *receiver) override;
    void initIM(int imModel, int appId, int accountType, QObject *receiver) override;
    void uninitIM() override { m_calls << QStringLiteral("uninitIM"); }
    void loginIM(QString identifier, QString signature) override;
    void logoutIM(QObject *) override { m_calls << QStringLiteral("logoutIM"); }
    void loginToken(QString token, QObject *receiver) override;

signals:
    void siggoToCommonLogin(QString type, QJsonObject param);
    void sglQueryLoginUser();
    void sglDeleteLoginUser(QJsonObject request);
    void sigAfterModfiypassword(QJsonObject info);
    void sglQueryQuckLoginUser();
    void sglGetQuckLoginUserInfo();
    void sglGeneratorLoginCode();
    void sglCheckQuckLoginInfo(QString userName);
    void sglLoginWindowState(bool flag);
    void sglClickLoginTab(QJsonObject tab);
    void sigDoReg(int code, QString first, QString second);
    void sigUseDirect();
    void sigGovementLogin();
    void sigInfoMain(QJsonObject info);
    void sigLoginToken(bool success, QString token, QString unused);
    void sigKickOff();
    void sigHttpNetError(QString message);
    void sigHttpAuthenticateError();
    void sigHttpConnectError();
    void sighttptimeout();

private:
    void wire(const char *signal, QObject *receiver, const char *member);
    void wireDialog(QObject *receiver);
    void wireOperator(QObject *receiver);

    QStringList m_calls;
    QVariantMap m_lastSettings;
    QPointer<QObject> m_operatorReceiver;
    QPointer<QObject> m_dialogReceiver;
};
