#pragma once

#include "IKsLoginhub.h"

#include <QObject>
#include <QPointer>

class QTranslator;

class IKsFacehub;
class KsCloudOperator;
class KsCommonLoginDialog;
class KsCommonLoginTickOffDialog;

// The login plug-in's one object: opens and closes the login window, shows the logged-in-
// elsewhere window, runs silent logins and drives the instant-messaging link. Every result goes
// to the receiver the caller passes, connected by name.
class KsLoginhub : public QObject, public IKsLoginhub
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Netcore.KsLoginhub.Plugin")
    Q_INTERFACES(IKsLoginhub)

public:
    explicit KsLoginhub(QObject *parent = nullptr);
    ~KsLoginhub() override;

    QObject *getObject() override;
    void getLoginWindow(const QMap<QString, QVariant> &settings, QList<QWidget *> extraPages, QWidget *parent,
        QObject *receiver) override;
    void closeLoginWindow() override;
    void getLoginTickOffWindow(const QMap<QString, QVariant> &settings, QWidget *parent, QObject *receiver) override;
    void LoginProcess(QString username, QString password, int rememberMe, bool issign, QObject *receiver) override;
    void quckLoginProcess(QString uid, QString token, bool rememberMe, bool issign, QObject *receiver) override;
    void endSignal(QString which, QObject *receiver) override;
    void initIM(int imModel, int appId, int accountType, QObject *receiver) override;
    void uninitIM() override;
    void loginIM(QString identifier, QString signature) override;
    void logoutIM(QObject *receiver) override;
    void loginToken(QString token, QObject *receiver) override;

private:
    void initFaceLoginLib();
    void installTexts();
    void initLoginOperator(QObject *receiver);
    void connectLoginWindow(KsCommonLoginDialog *dialog, QObject *receiver);

    // The dialog deletes itself when it closes; the guard forgets it then.
    QPointer<KsCommonLoginDialog> m_loginWindow;
    QPointer<KsCommonLoginTickOffDialog> m_tickOffWindow;
    KsCloudOperator *m_operator = nullptr;
    IKsFacehub *m_facehub = nullptr;
    QTranslator *m_texts = nullptr;
    int m_imAppId;
    int m_imAccountType;
};
