#pragma once

#include "KsLoginPageLinks.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVector>

// A stand-in for the login dialog in page tests: it has the dialog's page-facing signals and
// slots for the account, scan-code and organisation pages and connects a page by the dialog's
// own tables (KsLoginPageLinks), so a page missing a name fails the connection as it would in
// the real dialog. Its slots only record their calls; tests emit its signals to drive the page.
class FakeDialog : public QObject
{
    Q_OBJECT
public:
    struct Call
    {
        QString name;
        QVariantList args;
    };

    explicit FakeDialog(QObject *parent = nullptr);

    void connectPage(QObject *page, KsLoginPageLinks::Page kind);
    void disconnectPage(QObject *page, KsLoginPageLinks::Page kind);

    const QVector<Call> &calls() const { return m_calls; }
    int count(const QString &name) const;
    // The arguments of the last call of that name; empty when there was none.
    QVariantList lastArgs(const QString &name) const;
    void clearCalls() { m_calls.clear(); }

signals:
    // Dialog to page.
    void sigloginResult(bool ok, QString message);
    void sglHttpNetError(bool error, QString message);
    void sglLoginUserData(QJsonObject user);
    void sglUserOtherUserAccount();
    void sglUserAccountForLogin(QJsonObject user);
    void sglSendQuckLoginUserInfo(QJsonObject user);
    void sglNullLoginUserData(QString type);
    void sglCheckQuckLoginInfoResult(QJsonObject user, bool ok);
    void sglRemRegAndFindPasswordUser(QString account, QString type);
    void sglCheckUserExist(bool exists, QString message);
    void sigPosChanged(int x, int y);
    void sglNetworkStatus(bool online, QString message);
    void sigCodeLoginResult(bool ok, QString message);
    void sglSendLoginCode(QString code, QString actionType, QString picturePath);
    void sglCodeLoginCenterProcess(int state, QJsonObject info);
    void sglReturnOrganizationInfo(bool ok, QJsonArray organisations);

    // Relayed by the dialog from a page to its host.
    void sglLeftPageContentVisible(bool visible);
    void sigUseDirect();
    void sigGovementLogin();
    void sglStartCodeLogin(QString enstr, QString actionType);
    void sglGeneratorLoginCode();

public slots:
    void sltGoToRegisterPage() { record(QStringLiteral("sltGoToRegisterPage"), {}); }
    void sltGoToDownloadAppCodePage() { record(QStringLiteral("sltGoToDownloadAppCodePage"), {}); }
    void sltGoToRetrievePasswordPage() { record(QStringLiteral("sltGoToRetrievePasswordPage"), {}); }
    void sltCheckUserExist(QString account) { record(QStringLiteral("sltCheckUserExist"), { account }); }
    void sltCloseWindow(bool loggedIn) { record(QStringLiteral("sltCloseWindow"), { loggedIn }); }
    void sltLoginProcess(QString account, QString password, int type, bool remember);
    void sltQuckLoginProcess(QString account, QString token, bool remember, bool autoLogin);
    void slotGoToNoGeneralTips(QString message, QString type);
    void sltCheckQuckLoginInfo(QString account) { record(QStringLiteral("sltCheckQuckLoginInfo"), { account }); }
    void sltGoToFaceLogin() { record(QStringLiteral("sltGoToFaceLogin"), {}); }
    void sltGetNetworkStatusbythread(QString host);
    void sltQueryOrganizationLogin(
        QString username, QString password, QString ulogintype, int usertype, int rememberMe);
    void sltQueryOrganization() { record(QStringLiteral("sltQueryOrganization"), {}); }

private:
    void record(const QString &name, const QVariantList &args);

    QVector<Call> m_calls;
};
