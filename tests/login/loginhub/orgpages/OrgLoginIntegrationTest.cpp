// Organisation login as the cloud panel reaches it: the network centre's login manager (the real
// store plug-in) opens the real login dialog, whose organisation page asks the fake cloud, which
// serves the account and organisation-login hosts on 127.0.0.1. An account that is not yet bound
// goes through the bind window; the store then holds the user but remembers no row for it.
#include "FailOnConnectWarnings.h"
#include "FakeCloudServer.h"
#include "FakeOrgRoutes.h"
#include "IKsUserledger.h"
#include "KsNetWorkManager.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The same value is stored as "commonKey" in the system settings and registered with the fake
// cloud as the "pcclient" session key, so the program and the server share it.
const char *const kCommonKey = "testkey0pc12";
// The organisation app id and secret are written to the LoginKeys settings and also paired as a
// fake-cloud session key, so requests signed with them pass the server's check.
const char *const kOrgId = "0a1b2c3d4e5f6071";
const char *const kOrgSecret = "00112233445566778899aabbccddeeff";

// Keeps every recorded request whose path matches exactly, in the order the server recorded them.
// A path never hit gives an empty vector, so the tests can assert on counts and index the result.
std::vector<fakecloud::RecordedRequest> requestsTo(const fakecloud::FakeCloudServer &cloud, const char *path)
{
    std::vector<fakecloud::RecordedRequest> found;
    for (const auto &request : cloud.requests()) {
        if (request.path == path)
            found.push_back(request);
    }
    return found;
}

// findChildren searches recursively, and inherits() checks the meta-object by class name, so a
// plug-in class is found without its header. Returns the first match, or nullptr if there is none.
QWidget *childOfClass(QWidget *parent, const char *className)
{
    for (QWidget *child : parent->findChildren<QWidget *>()) {
        if (child->inherits(className))
            return child;
    }
    return nullptr;
}

// Only visible windows count, so a hidden dialog that still exists is skipped; the tests poll this
// until a window appears or goes away.
QWidget *shownTopLevel(const char *className)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits(className) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Fields are matched by accessible name rather than object name; returns nullptr when nothing
// matches.
QLineEdit *field(QWidget *page, const char *accessibleName)
{
    for (QLineEdit *edit : page->findChildren<QLineEdit *>()) {
        if (edit->accessibleName() == QLatin1String(accessibleName))
            return edit;
    }
    return nullptr;
}

// The image goes to the current directory with a fixed prefix. Whether the save succeeded is not
// checked.
void keepScreenshot(QWidget *widget, const char *name)
{
    widget->grab().save(QDir::current().filePath(QStringLiteral("screenshot_orgpages_%1.png").arg(name)));
}

class OrgLoginIntegration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        ASSERT_TRUE(m_home.isValid());
        // Program data goes under the temporary home, so each test starts with empty data folders.
        qputenv("TAVO_PROGRAMDATA", m_home.filePath(QStringLiteral("data")).toUtf8());
        // Redirects system-scope native settings into the temporary home. This has to happen
        // before the QSettings objects below are built, or they would write to the real system
        // location.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_home.filePath(QStringLiteral("etc")));
        {
            // These QSettings objects live only in this block. Their destructors write the values
            // out before the cloud starts and before any plug-in reads them.
            QSettings probe(
                QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("Netcore"));
            probe.setValue(QStringLiteral("probeHost"), QStringLiteral("127.0.0.1"));
            probe.setValue(QStringLiteral("probePort"), 9); // closed: the discard port
            QSettings keys(
                QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("CloudKeys"));
            keys.setValue(QStringLiteral("commonKey"), QString::fromLatin1(kCommonKey));
            QSettings loginKeys(
                QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("LoginKeys"));
            loginKeys.setValue(QStringLiteral("orgAppId"), QString::fromLatin1(kOrgId));
            loginKeys.setValue(QStringLiteral("orgAppSecret"), QString::fromLatin1(kOrgSecret));
        }
        fakecloud::Keys keys;
        keys.sessionKeys["pcclient"] = kCommonKey;
        keys.sessionKeys[kOrgId] = kOrgSecret;
        fakecloud::Options options;
        options.logRequests = false;
        m_cloud = std::make_unique<fakecloud::FakeCloudServer>(keys, options);
        m_account.username = "org.user";
        m_account.password = "org pass";
        m_account.bindPhone = "13800000002";
        m_account.bindPassword = "cloud-pass";
        // Two organisations are served; logInToOrganisation picks index 1, which is why "demo" is
        // the ulogintype expected in the recorded requests.
        m_account.organisations = { { "North Union", "north" }, { "Demo Union", "demo" } };
        // The routes must be installed before start(), so the server answers from its first
        // request.
        fakecloud::installOrgAccount(m_cloud->router(), m_account);
        ASSERT_TRUE(m_cloud->start());

        const QString workDir = m_home.filePath(QStringLiteral("work"));
        QDir().mkpath(workDir);
        QFile ini(workDir + QStringLiteral("/version.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // All three hosts point at the same fake-cloud base URL, so every request the plug-ins
        // make lands on 127.0.0.1.
        ini.write(QStringLiteral("[versionInformation]\ncloudHost=%1\ncloudOylaHost=%1\norgLoginHost=%1\n")
                      .arg(QString::fromStdString(m_cloud->baseUrl()))
                      .toUtf8());
        ini.close();
        // Copies, not links: a plug-in's object lives as long as its library, one per file, so
        // each test gets a store (with its folders) of its own, as each start of a program does.
        for (const char *plugin : { TAVO_USERLEDGER_PLUGIN, TAVO_LOGINHUB_PLUGIN, TAVO_SPANLINK_PLUGIN }) {
            const QString target = QString::fromUtf8(plugin);
            ASSERT_TRUE(QFile::copy(target, workDir + QLatin1Char('/') + QFileInfo(target).fileName()));
        }
        // The property is set only after version.ini and the plug-in copies are in place.
        qApp->setProperty("workDir", workDir);
    }

    void TearDown() override
    {
        QCoreApplication::removeTranslator(&m_texts);
        // Deleting one top-level window can delete others it owns. QPointer turns those into null,
        // and deleting a null pointer does nothing, so no window is deleted twice.
        QList<QPointer<QWidget>> windows;
        for (QWidget *widget : QApplication::topLevelWidgets())
            windows << widget;
        for (const QPointer<QWidget> &widget : windows)
            delete widget.data();
        // The cloud is stopped only after the windows are gone, so no open page is still waiting
        // on it.
        m_cloud->stop();
        qApp->setProperty("workDir", QVariant());
    }

    // Opens the login window on the organisation page with its inner form, once the list came.
    void openOrganisationPage(IKsUserledger *store)
    {
        // The plug-in's texts, registered once it is loaded, for the kept screenshots.
        if (m_texts.load(QStringLiteral(":/loginhub/loginhub_zh_CN.qm")))
            QCoreApplication::installTranslator(&m_texts);
        // Shows the organisation tab in its inner form, which is the form that asks for the
        // organisation list.
        const QJsonObject tabs { { "organizationLogin",
            QJsonObject { { "show", true }, { "type", "InnerOrganization" } } } };
        store->showLoginWindow(QJsonObject { { "scalefactor", 1.0 }, { "tabSetting", tabs } }, {}, nullptr);
        // The dialog is looked up by class among the visible top-level windows, because
        // showLoginWindow returns nothing the test can hold.
        m_dialog = shownTopLevel("KsCommonLoginDialog");
        ASSERT_NE(m_dialog, nullptr);
        // Called by name through the meta-object because the dialog class comes from the plug-in.
        // The assertion fails if no invokable showPage(int) exists.
        ASSERT_TRUE(QMetaObject::invokeMethod(m_dialog, "showPage", Q_ARG(int, 8)));
        m_page = childOfClass(m_dialog, "KsOrganizationLoginPage");
        ASSERT_NE(m_page, nullptr);
        ASSERT_TRUE(m_page->isVisible());
        m_combo = m_page->findChild<QComboBox *>(QStringLiteral("organizationComboBox"));
        ASSERT_NE(m_combo, nullptr);
        // The page fills its combo box from the fake cloud's answer, so the test waits up to five
        // seconds for both organisations.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_combo->count() == 2; }, 5000));
    }

    // Index 1 is "Demo Union", type "demo". The button is clicked directly, so its enabled state
    // is not checked here.
    void logInToOrganisation()
    {
        m_combo->setCurrentIndex(1);
        field(m_page, "account")->setText(QString::fromStdString(m_account.username));
        field(m_page, "password")->setText(QString::fromStdString(m_account.password));
        m_page->findChild<QPushButton *>(QStringLiteral("nextBtn"))->click();
    }

    // The result of qWaitFor is ignored. On a timeout the second lookup returns nullptr, and
    // callers assert on that.
    QWidget *waitForBindWindow()
    {
        QTest::qWaitFor([&] { return shownTopLevel("KsOrganizationBindPage") != nullptr; }, 5000);
        return shownTopLevel("KsOrganizationBindPage");
    }

    // Members are destroyed in reverse order, so the temporary home outlives the cloud server and
    // the translator.
    QTemporaryDir m_home;
    QTranslator m_texts;
    std::unique_ptr<fakecloud::FakeCloudServer> m_cloud;
    fakecloud::OrgAccount m_account;
    QPointer<QWidget> m_dialog;
    // The page and the combo box belong to the dialog. They are deleted with the top-level windows
    // in TearDown, so these raw pointers are not used afterwards.
    QWidget *m_page = nullptr;
    QComboBox *m_combo = nullptr;
};

// The rows that the store keeps, as the sqlite3 program reads them from its database file.
QJsonArray storedRows()
{
    // The folder comes from the application property "userInfoDir" at call time, so this must run
    // after a login has set it.
    const QString db = qApp->property("userInfoDir").toString() + QStringLiteral("/userLogin.db");
    EXPECT_TRUE(QFileInfo::exists(db)) << db.toStdString();
    QProcess sqlite;
    sqlite.start(
        QStringLiteral("sqlite3"), { QStringLiteral("-json"), db, QStringLiteral("select uid from userLogin") });
    EXPECT_TRUE(sqlite.waitForFinished(10000));
    const QByteArray out = sqlite.readAllStandardOutput();
    // sqlite3 -json prints nothing for a query with no rows, so empty output maps to an empty
    // array instead of being parsed.
    return out.trimmed().isEmpty() ? QJsonArray() : QJsonDocument::fromJson(out).array();
}

TEST_F(OrgLoginIntegration, AnUnboundAccountIsBoundInTheBindWindowAndLoggedInWithoutARememberedRow)
{
    KsNetWorkManager manager;
    IKsUserledger *store = manager.getLoginManager();
    ASSERT_NE(store, nullptr);
    QObject *object = store->getObject();
    // Both spies are attached before the page opens, so no state change can be missed.
    QSignalSpy states(object, SIGNAL(sglLoginStateChanged(LoginState)));
    QSignalSpy infos(object, SIGNAL(sglLoginStateChangedWithInfo(QJsonObject)));
    openOrganisationPage(store);
    keepScreenshot(m_dialog, "page8");

    logInToOrganisation();
    QWidget *bind = waitForBindWindow();
    ASSERT_NE(bind, nullptr);
    // While the bind window is up, the login dialog is hidden.
    EXPECT_FALSE(m_dialog->isVisible());
    const auto logins = requestsTo(*m_cloud, "/api/union/unionloginbypsw");
    // Exactly one password login, authorised with the organisation key, carrying the chosen type
    // and the password exactly as typed.
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_TRUE(logins[0].authOk);
    EXPECT_EQ(logins[0].field("ulogintype"), "demo");
    EXPECT_EQ(logins[0].field("password"), m_account.password);

    // A refusal stays in the window; the right password binds and logs in.
    bind->findChild<QLineEdit *>(QStringLiteral("BindPhoneEdit"))->setText("13800000002");
    auto *password = bind->findChild<QLineEdit *>(QStringLiteral("passWordEdit"));
    password->setText("wrong");
    bind->findChild<QPushButton *>(QStringLiteral("bindBtn"))->click();
    auto *error = bind->findChild<QLabel *>(QStringLiteral("needRegister"));
    // The refusal shows its text in the bind window's "needRegister" label, and the window stays
    // open for a second try.
    ASSERT_TRUE(QTest::qWaitFor([&] { return error->text() == "wrong phone or password"; }, 5000));
    keepScreenshot(bind, "bind");
    password->setText("cloud-pass");
    bind->findChild<QPushButton *>(QStringLiteral("bindBtn"))->click();

    // Two bind attempts but only one state change: the refused attempt emits none.
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.count() == 1; }, 5000));
    EXPECT_EQ(states.at(0).at(0).value<LoginState>(), LoggedIn);
    ASSERT_EQ(infos.count(), 1);
    EXPECT_EQ(infos.at(0).at(0).toJsonObject().value("LoginType").toString(), "OrganizationLogin");
    EXPECT_EQ(store->getUserInfoValue(QStringLiteral("uid")), QStringLiteral("20001"));
    const auto binds = requestsTo(*m_cloud, "/api/union/unionbind");
    // Both attempts reached the cloud; index 1 is the accepted one. It carries rememberMe "0",
    // which matches the store keeping no row afterwards.
    ASSERT_EQ(binds.size(), 2u);
    EXPECT_TRUE(binds[1].authOk);
    EXPECT_EQ(binds[1].field("ulogintype"), "demo");
    EXPECT_EQ(binds[1].field("uopenid"), m_account.uopenid);
    EXPECT_EQ(binds[1].field("usertype"), "1");
    EXPECT_EQ(binds[1].field("rememberMe"), "0");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shownTopLevel("KsOrganizationBindPage"); }, 2000));
    // The dialog may be deleted rather than hidden, so a null QPointer also counts as closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_dialog.isNull() || !m_dialog->isVisible(); }, 2000));
    EXPECT_TRUE(storedRows().isEmpty());
}

TEST_F(OrgLoginIntegration, ClosingTheBindWindowShowsTheOrganisationPageAgainReadyToLogIn)
{
    KsNetWorkManager manager;
    IKsUserledger *store = manager.getLoginManager();
    ASSERT_NE(store, nullptr);
    QSignalSpy windowState(store->getObject(), SIGNAL(sglLoginWindowState(bool)));
    openOrganisationPage(store);
    logInToOrganisation();
    QWidget *bind = waitForBindWindow();
    ASSERT_NE(bind, nullptr);
    auto *loginButton = m_page->findChild<QPushButton *>(QStringLiteral("nextBtn"));
    // The login button stays disabled while the bind window holds the login.
    EXPECT_FALSE(loginButton->isEnabled());

    bind->findChild<QPushButton *>(QStringLiteral("KsBindWidgetCloseBtn"))->click();
    EXPECT_FALSE(bind->isVisible());
    ASSERT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(m_page->isVisible());
    // Closing the bind window re-enables the button, so the next click is taken.
    EXPECT_TRUE(loginButton->isEnabled());
    // The list stays; the page is wired once: one click, one login.
    EXPECT_EQ(m_combo->count(), 2);
    loginButton->click();
    ASSERT_TRUE(waitForBindWindow() != nullptr);
    // The second click sent exactly one more password login. The organisation list was still
    // fetched only once, because the filled combo box is kept.
    EXPECT_EQ(requestsTo(*m_cloud, "/api/union/unionloginbypsw").size(), 2u);
    EXPECT_EQ(requestsTo(*m_cloud, "/api/union/unionlist").size(), 1u);
}

} // namespace
