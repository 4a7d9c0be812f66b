/*
 * Gets the network centre, sets its language, opens the IPC link on a fixed port, and connects the
 * login manager's signals by signature before handing it that link. userLogin then opens the login
 * window with fixed settings: code, drive and organization login tabs plus the product colours.
 * Most slots are empty, and only the window state is logged.
 */
#include "logintest.h"

#include "IKsNetWorkManager.h"
#include "KsIPC.h"
#include "KsNetcore.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QWidget>

namespace {

// The login manager's link to the other programs of the suite.
constexpr int kLoginIpcPort = 23333;
// The instant-messaging service's application id.
constexpr int kImAppId = 1400512873;

// Builds one tab entry; for example, tab(true, 2) gives {"show": true, "index": 2}.
QJsonObject tab(bool show, int index)
{
    return QJsonObject { { "show", show }, { "index", index } };
}

} // namespace

logintest::logintest(QObject *parent)
    : QObject(parent)
{
    m_manager = KsNetcore::getInst(this);
    // Without the network centre nothing is connected and m_ipc stays null.
    if (!m_manager)
        return;
    m_manager->setLanguage(QStringLiteral("zh_CN"));
    // The link is created before the login manager is checked, so it exists even when no login
    // manager comes back.
    m_ipc = new KsIPC(kLoginIpcPort, false, this);
    m_loginManager = m_manager->getLoginManager();
    if (!m_loginManager)
        return;
    QObject *source = m_loginManager->getObject();
    connect(source, SIGNAL(sglInfoMain(QJsonObject)), this, SLOT(sltInfoMain(QJsonObject)));
    connect(source, SIGNAL(sglLoginStateChanged(LoginState)), this, SLOT(sltLoginStateChanged(LoginState)));
    connect(source, SIGNAL(sglGoToLoginAgain()), this, SLOT(sltGoToLoginAgain()));
    connect(source, SIGNAL(sigDoRegResult(int, QString, QString)), this, SLOT(sltDoRegResult(int, QString, QString)));
    connect(source, SIGNAL(sglLoginWindowState(bool)), this, SLOT(sltLoginWindowState(bool)));
    // Handed over only after the connects, so any signal raised during setIPC already reaches the
    // slots.
    m_loginManager->setIPC(m_ipc);
}

QJsonObject logintest::loginSettings()
{
    // Index 1 is the code tab, 2 the drive tab and 3 the organization tab, which alone also
    // carries a type member.
    QJsonObject organization = tab(true, 3);
    organization.insert("type", "InnerOrganization");
    return QJsonObject {
        { "scalefactor", 1.0 },
        { "imSetting",
            QJsonObject {
                { "singleSignOn", true }, { "imModel", 0 }, { "app_id", kImAppId }, { "accountType", 621 } } },
        { "tabSetting",
            QJsonObject {
                { "codeLogin", tab(true, 1) }, { "upanLogin", tab(true, 2) }, { "organizationLogin", organization } } },
        { "showUpanAutoLogin", true },
        { "inputMoreInfoAfterLogin", true },
        { "style",
            QJsonObject { { "styleID", "1" }, { "color", "#00B266" }, { "hoverColor", "#009F5B" },
                { "pressColor", "#009F5B" }, { "disableColor", "#99E0C1" } } },
        { "extendParam",
            QJsonObject { { "showRegisterAgreeMent", true }, { "supportShake", true }, { "supportTaskBarHide", false },
                { "supportAutoLogin", false }, { "supportGlobalLogOut", false },
                { "inputMoreInfoAfterLogin", true } } },
        { "appname", "Pantoura" },
    };
}

void logintest::userLogin()
{
    qDebug() << "logintest::userLogin"
             << "-----------TavoUserLoginAction userLogin"
             << QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz");
    // The settings are built even without a login manager, but the window opens only when one
    // exists.
    const QJsonObject settings = loginSettings();
    if (m_loginManager)
        m_loginManager->showLoginWindow(settings, QList<QWidget *>(), nullptr);
}

// These slots are empty but must exist, so that the by-signature connects in the constructor find
// a match.
void logintest::sltInfoMain(QJsonObject) { }

void logintest::sltLoginStateChanged(LoginState) { }

void logintest::sltGoToLoginAgain() { }

void logintest::sltDoRegResult(int, QString, QString) { }

void logintest::sltLoginWindowState(bool flag)
{
    qDebug() << "logintest::sltLoginWindowState" << flag;
}
