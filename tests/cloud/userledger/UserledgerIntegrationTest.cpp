// The store as the cloud panel reaches it: through the network centre's login manager, with the
// real login plug-in and spanlink plug-in beside it in "workDir" and the fake cloud named in
// "version.ini", so that nothing the dialog sends leaves the machine. The registration and
// password-retrieval pages are driven through the real dialog, and what the store keeps is read
// back from its database file with the sqlite3 program.
#include "FailOnConnectWarnings.h"
#include "FakeCloudServer.h"
#include "FakeDemoAccount.h"
#include "IKsUserledger.h"
#include "IntegrationKeys.h"
#include "KsCommonUtils.h"
#include "KsIPC.h"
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
#include <QListWidget>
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

// Each test gets its own temporary home: system-scope settings under it, a started fake cloud, and
// a "workDir" holding a version.ini that names that cloud plus copies of the three plug-ins.
class UserledgerIntegration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        ASSERT_TRUE(m_home.isValid());
        qputenv("TAVO_PROGRAMDATA", m_home.filePath(QStringLiteral("data")).toUtf8());
        // This applies to QSettings objects made after the call, so every system-scope read and
        // write below lands in the temporary "etc" folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_home.filePath(QStringLiteral("etc")));
        {
            // Each QSettings sits in its own block so that its destructor writes the file before
            // the plug-ins are loaded and read it.
            QSettings probe(
                QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("Netcore"));
            probe.setValue(QStringLiteral("probeHost"), QStringLiteral("127.0.0.1"));
            probe.setValue(QStringLiteral("probePort"), 9); // closed: the discard port
        }
        {
            QSettings keys(
                QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("CloudKeys"));
            // kCommonKey comes from IntegrationKeys, and the same value is handed to the fake
            // cloud just below.
            keys.setValue(QStringLiteral("commonKey"), QString::fromLatin1(kCommonKey));
        }
        fakecloud::Keys keys;
        // The cloud holds the same key as the settings, under "pcclient", so both sides sign with
        // one key.
        keys.sessionKeys["pcclient"] = kCommonKey;
        fakecloud::Options options;
        options.logRequests = false;
        m_cloud = std::make_unique<fakecloud::FakeCloudServer>(keys, options);
        // A fatal failure in SetUp makes gtest skip the test body. Derived fixtures check
        // HasFatalFailure before going on.
        ASSERT_TRUE(m_cloud->start());
        const QString workDir = m_home.filePath(QStringLiteral("work"));
        QDir().mkpath(workDir);
        QFile ini(workDir + QStringLiteral("/version.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        const QString url = QString::fromStdString(m_cloud->baseUrl());
        // All three hosts get the same base URL, with %1 filling each place, so each of these
        // hosts leads to the fake server.
        ini.write(QStringLiteral("[versionInformation]\ncloudHost=%1\ncloudOylaHost=%1\norgLoginHost=%1\n")
                      .arg(url)
                      .toUtf8());
        ini.close();
        // Copies, not links: a plug-in's object lives as long as its library, one per file, so
        // each test gets a store (with its folders) of its own, as each start of a program does.
        for (const char *plugin : { TAVO_USERLEDGER_PLUGIN, TAVO_LOGINHUB_PLUGIN, TAVO_SPANLINK_PLUGIN }) {
            const QString target = QString::fromUtf8(plugin);
            // Each copy keeps its file name. QFile::copy fails if the target exists, which cannot
            // happen in the fresh workDir of each test.
            ASSERT_TRUE(QFile::copy(target, workDir + QLatin1Char('/') + QFileInfo(target).fileName()));
        }
        // This is set last, once the folder holds version.ini and the plug-ins.
        QCoreApplication::instance()->setProperty("workDir", workDir);
    }

    void TearDown() override
    {
        // A window may own other top-level windows (its tips): each goes once, whoever goes first.
        QList<QPointer<QWidget>> windows;
        // The list is taken before anything is deleted, because deleting windows changes
        // topLevelWidgets. A window already deleted by its owner leaves a null QPointer, and
        // delete on null does nothing.
        for (QWidget *widget : QApplication::topLevelWidgets())
            windows << widget;
        for (const QPointer<QWidget> &widget : windows)
            delete widget.data();
        // The cloud stops only after the windows are gone.
        m_cloud->stop();
        QCoreApplication::instance()->setProperty("workDir", QVariant());
    }

    // Returns the first visible top-level widget of the class. A hidden window counts as absent,
    // which is what the waits for a closed dialog rely on.
    static QWidget *topLevelOfClass(const char *className)
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->inherits(className) && widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    QTemporaryDir m_home;
    std::unique_ptr<fakecloud::FakeCloudServer> m_cloud;
};

} // namespace

TEST_F(UserledgerIntegration, LoginWindowQueriesTheRememberedUsersOfTheStore)
{
    KsNetWorkManager manager;
    IKsUserledger *store = manager.getLoginManager();
    ASSERT_NE(store, nullptr);
    QObject *object = store->getObject();
    // The object behind the interface must be the store class itself.
    EXPECT_STREQ(object->metaObject()->className(), "KsUserledger");

    // A remembered account login, as the dialog reports one.
    const QJsonObject login { { QStringLiteral("uid"), QStringLiteral("1001") },
        { QStringLiteral("username"), QStringLiteral("13800000000") },
        { QStringLiteral("realname"), QStringLiteral("Ann") },
        { QStringLiteral("password"), KsCommonUtils::encodeRememberedPassword(QStringLiteral("Passw0rd")) },
        { QStringLiteral("remPassword"), QStringLiteral("1") },
        { QStringLiteral("loginType"), QStringLiteral("AccountLogin") } };
    QSignalSpy states(object, SIGNAL(sglLoginStateChanged(LoginState)));
    // The slot is called directly. invokeMethod with the default connection runs it at once in
    // this thread, so the state signal is already counted on the next line.
    ASSERT_TRUE(QMetaObject::invokeMethod(
        object, "sltgoToCommonLogin", Q_ARG(QString, QStringLiteral("PantouraLoginSelf")), Q_ARG(QJsonObject, login)));
    ASSERT_EQ(states.count(), 1);
    EXPECT_EQ(states.at(0).at(0).value<LoginState>(), LoggedIn);
    EXPECT_TRUE(store->isLogin());

    QSignalSpy users(object, SIGNAL(sglAllLoginUserData(QJsonArray)));
    QSignalSpy first(object, SIGNAL(sglLoginUserData(QJsonObject)));
    store->showLoginWindow(QJsonObject { { QStringLiteral("scalefactor"), 1.0 } }, {}, nullptr);
    QWidget *dialog = topLevelOfClass("KsCommonLoginDialog");
    ASSERT_NE(dialog, nullptr) << "the login plug-in opened its dialog";
    // The dialog asks for the remembered users once its pages stand; the store answers it.
    EXPECT_TRUE(QTest::qWaitFor([&]() { return first.count() == 1; }, 5000));
    // The full list was sent as well, exactly once.
    ASSERT_EQ(users.count(), 1);
    const QJsonObject row = first.at(0).at(0).toJsonObject();
    EXPECT_EQ(row.value(QStringLiteral("userName")).toString(), QStringLiteral("13800000000"));
    // The remembered password went in encoded and comes back as plain text in the "token" field.
    EXPECT_EQ(row.value(QStringLiteral("token")).toString(), QStringLiteral("Passw0rd"));
    EXPECT_EQ(row.value(QStringLiteral("remPassword")).toString(), QStringLiteral("1"));

    store->closeLoginWindow();
    // The wait passes once no visible dialog of that class is left, whether it was hidden or
    // deleted.
    EXPECT_TRUE(QTest::qWaitFor([&]() { return topLevelOfClass("KsCommonLoginDialog") == nullptr; }, 2000));
}

namespace {

const char kNumber[] = "13812345678";

// Copies the recorded requests for one path, in the order the cloud recorded them.
std::vector<fakecloud::RecordedRequest> requestsTo(const fakecloud::FakeCloudServer &cloud, const char *path)
{
    std::vector<fakecloud::RecordedRequest> found;
    for (const auto &request : cloud.requests()) {
        if (request.path == path)
            found.push_back(request);
    }
    return found;
}

// Searches all descendants, not only direct children, and returns the first one that inherits the
// class.
QWidget *childOfClass(QWidget *parent, const char *className)
{
    for (QWidget *child : parent->findChildren<QWidget *>()) {
        if (child->inherits(className))
            return child;
    }
    return nullptr;
}

// The pages' fields are found by their accessible names, as a screen reader finds them.
QLineEdit *field(QWidget *page, const char *name)
{
    for (QLineEdit *edit : page->findChildren<QLineEdit *>()) {
        if (edit->accessibleName() == QLatin1String(name))
            return edit;
    }
    // This is a non-fatal failure: the test goes on and the caller gets nullptr.
    ADD_FAILURE() << "no field " << name;
    return nullptr;
}

QPushButton *button(QWidget *page, const char *objectName)
{
    // findChild searches recursively by object name. A missing button records a non-fatal failure
    // and gives nullptr.
    auto *found = page->findChild<QPushButton *>(QString::fromLatin1(objectName));
    EXPECT_NE(found, nullptr) << objectName;
    return found;
}

// The remembered rows as the sqlite3 program reads them from the store's database file.
QJsonArray storedRows()
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
        { QStringLiteral("-json"),
            QCoreApplication::instance()->property("userInfoDir").toString() + QStringLiteral("/userLogin.db"),
            QStringLiteral("select userName,token,remPassword from userLogin") });
    EXPECT_TRUE(sqlite.waitForFinished(10000));
    EXPECT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().constData();
    const QByteArray out = sqlite.readAllStandardOutput();
    // sqlite3 -json prints nothing for no rows, which would not parse, so that case is an empty
    // array.
    return out.trimmed().isEmpty() ? QJsonArray() : QJsonDocument::fromJson(out).array();
}

// The real dialog opened by the real plug-in for the store, with the fake cloud answering the
// registration and password-retrieval requests.
class RegistrationThroughTheStore : public UserledgerIntegration
{
protected:
    void SetUp() override
    {
        UserledgerIntegration::SetUp();
        // Stops here if the base SetUp failed fatally, since its ASSERTs only left that function.
        if (HasFatalFailure())
            return;
        // The keys the login plug-in signs its requests with, and the same keys in the cloud.
        const char *const commonKey = "testkey0pc12";
        {
            QSettings keys(
                QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("CloudKeys"));
            keys.setValue(QStringLiteral("commonKey"), QString::fromLatin1(commonKey));
        }
        fakecloud::Keys keys;
        keys.sessionKeys["pcclient"] = commonKey;
        // The base SetUp put kCommonKey in both places. This key replaces it in the settings and
        // in the running cloud alike, so the two still match.
        m_cloud->router().setKeys(keys);
        m_cloud->setReply(
            "GET", "/api/userstep/checkmobileformat", 200, R"({"success":true,"message":"ok","data":{}})");
        for (const char *path : { "/api/userstep/sendmcode", "/api/loginapp/SendVoiceCode",
                 "/api/loginapp/checkMobileOrEmailCode", "/api/loginapp/resetpwd" })
            m_cloud->setReply("POST", path, 200, R"({"success":true,"message":"ok"})");
        // The registration reply names the same number in its data, i.e. "mobile" set to kNumber.
        m_cloud->setReply("POST", "/api/userstep/reg", 200,
            std::string(R"({"success":true,"message":"ok","data":{"mobile":")") + kNumber + "\"}}");
    }

    QWidget *openDialog(IKsUserledger *store, const QString &styleId = QString())
    {
        store->showLoginWindow(
            QJsonObject { { QStringLiteral("scalefactor"), 1.0 },
                { QStringLiteral("style"), QJsonObject { { QStringLiteral("styleID"), styleId } } } },
            {}, nullptr);
        QWidget *dialog = topLevelOfClass("KsCommonLoginDialog");
        // This failure is non-fatal, so callers check the returned pointer themselves.
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    // The page shown in the dialog's stack, by class.
    static bool pageShown(QWidget *dialog, const char *className)
    {
        QWidget *page = childOfClass(dialog, className);
        // isVisibleTo the dialog holds only for the page its stack currently shows, even if the
        // dialog itself is not yet on screen.
        return page && page->isVisibleTo(dialog);
    }

    // The notice the dialog shows after a registration or a reset closes by itself; its closing
    // brings the dialog back to the account login page.
    static QPointer<QWidget> waitForNotice(QWidget *dialog)
    {
        // Held in a QPointer so that a notice deleted on closing reads as null rather than
        // dangling.
        QPointer<QWidget> notice;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                notice = childOfClass(dialog, "KsCommonWarningWidget");
                return notice && notice->isVisible();
            },
            5000));
        return notice;
    }

    static void expectNoticeClosesByItself(const QPointer<QWidget> &notice)
    {
        ASSERT_FALSE(notice.isNull());
        // The notice counts as closed when it was deleted or hidden. It gets up to ten seconds to
        // close by itself.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !notice || !notice->isVisible(); }, 10000));
    }
};

} // namespace

TEST_F(RegistrationThroughTheStore, RegistrationEndsOnTheLoginPageHoldingTheNewNumber)
{
    KsNetWorkManager manager;
    IKsUserledger *store = manager.getLoginManager();
    ASSERT_NE(store, nullptr);
    QWidget *dialog = openDialog(store);
    ASSERT_NE(dialog, nullptr);
    // The spy is attached before the registration starts, so the hand-on after the notice closes
    // is caught.
    QSignalSpy handedOn(dialog, SIGNAL(sglRemRegAndFindPasswordUser(QString, QString)));
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "sltGoToRegisterPage"));
    QWidget *page = childOfClass(dialog, "KsRegisterPage");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisibleTo(dialog));

    // The number is typed key by key, as a user would, and the test then waits up to five seconds
    // for the send button to be enabled.
    QTest::keyClicks(field(page, "phone"), QString::fromLatin1(kNumber));
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(page, "sendCodeBtn")->isEnabled(); }, 5000));
    button(page, "sendCodeBtn")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo(*m_cloud, "/api/userstep/sendmcode").size() == 1; }, 5000));
    const auto code = requestsTo(*m_cloud, "/api/userstep/sendmcode").at(0);
    EXPECT_EQ(code.field("mobile"), kNumber);
    // The code request names the number and the "reg" purpose; retrieval uses "find" instead.
    EXPECT_EQ(code.field("type"), "reg");

    field(page, "code")->setText(QStringLiteral("2468"));
    field(page, "password")->setText(QStringLiteral("secret12"));
    field(page, "confirmation")->setText(QStringLiteral("secret12"));
    // Code, password and confirmation are set directly, then the next button submits the
    // registration.
    button(page, "nextBtn")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo(*m_cloud, "/api/userstep/reg").size() == 1; }, 5000));
    const auto reg = requestsTo(*m_cloud, "/api/userstep/reg").at(0);
    EXPECT_EQ(reg.field("username"), kNumber);
    EXPECT_EQ(reg.field("userpassword"), "secret12");
    EXPECT_EQ(reg.field("usertype"), "1");
    // The registration carries the typed code and password, the number as username, and usertype
    // "1".
    EXPECT_EQ(reg.field("code"), "2468");

    // The hand-on is awaited only after the notice has closed by itself.
    expectNoticeClosesByItself(waitForNotice(dialog));
    ASSERT_TRUE(QTest::qWaitFor([&] { return handedOn.count() == 1; }, 2000));
    // The account login page receives the registered number to fill in.
    EXPECT_EQ(handedOn.at(0).at(0).toString(), QString::fromLatin1(kNumber));
    EXPECT_EQ(handedOn.at(0).at(1).toString(), QStringLiteral("reg"));
    // The dialog is back on the account login page, and the registration page is hidden.
    EXPECT_TRUE(pageShown(dialog, "KsCommonLoginPage"));
    EXPECT_FALSE(page->isVisibleTo(dialog));
    // Nothing typed stays on the registration page for the next visitor.
    EXPECT_TRUE(field(page, "phone")->text().isEmpty());
    EXPECT_TRUE(field(page, "password")->text().isEmpty());

    // After a registration, the dialog can still move on to the retrieval page.
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "sltGoToRetrievePasswordPage"));
    QWidget *retrieve = childOfClass(dialog, "KsRetrievePasswordPage");
    ASSERT_NE(retrieve, nullptr);
    EXPECT_TRUE(retrieve->isVisibleTo(dialog));
}

TEST_F(RegistrationThroughTheStore, RetrievalClearsTheRememberedPasswordInTheStore)
{
    KsNetWorkManager manager;
    IKsUserledger *store = manager.getLoginManager();
    ASSERT_NE(store, nullptr);
    QObject *object = store->getObject();
    const QJsonObject login { { QStringLiteral("uid"), QStringLiteral("1001") },
        { QStringLiteral("username"), QString::fromLatin1(kNumber) },
        { QStringLiteral("realname"), QStringLiteral("Ann") },
        { QStringLiteral("password"), KsCommonUtils::encodeRememberedPassword(QStringLiteral("Passw0rd")) },
        { QStringLiteral("remPassword"), QStringLiteral("1") },
        { QStringLiteral("loginType"), QStringLiteral("AccountLogin") } };
    ASSERT_TRUE(QMetaObject::invokeMethod(
        object, "sltgoToCommonLogin", Q_ARG(QString, QStringLiteral("PantouraLoginSelf")), Q_ARG(QJsonObject, login)));
    // Before the reset, the store holds one row with a remembered password and remPassword 1.
    QJsonArray rows = storedRows();
    ASSERT_EQ(rows.size(), 1);
    ASSERT_FALSE(rows.at(0).toObject().value(QStringLiteral("token")).toString().isEmpty());
    // toVariant().toString() reads remPassword whether sqlite3 printed it as a number or as a
    // string.
    ASSERT_EQ(rows.at(0).toObject().value(QStringLiteral("remPassword")).toVariant().toString(), QStringLiteral("1"));

    // Style "2" is used here; openDialog passes it as the style's styleID.
    QWidget *dialog = openDialog(store, QStringLiteral("2"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "sltGoToRetrievePasswordPage"));
    QWidget *first = childOfClass(dialog, "KsRetrievePasswordPage");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->isVisibleTo(dialog));
    field(first, "phone")->setText(QString::fromLatin1(kNumber));
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(first, "sendCodeBtn")->isEnabled(); }, 5000));
    button(first, "sendCodeBtn")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo(*m_cloud, "/api/userstep/sendmcode").size() == 1; }, 5000));
    // The retrieval's code request is marked "find" rather than "reg".
    EXPECT_EQ(requestsTo(*m_cloud, "/api/userstep/sendmcode").at(0).field("type"), "find");
    field(first, "code")->setText(QStringLiteral("1357"));
    button(first, "nextBtn")->click();
    // The first page hands over to the confirmation page after the code is entered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageShown(dialog, "RetrievePasswordConfirmPage"); }, 5000));
    EXPECT_FALSE(first->isVisibleTo(dialog));

    QWidget *second = childOfClass(dialog, "RetrievePasswordConfirmPage");
    field(second, "password")->setText(QStringLiteral("newpass9"));
    field(second, "confirmation")->setText(QStringLiteral("newpass9"));
    button(second, "nextBtn")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo(*m_cloud, "/api/loginapp/resetpwd").size() == 1; }, 5000));
    const auto reset = requestsTo(*m_cloud, "/api/loginapp/resetpwd").at(0);
    EXPECT_EQ(reset.field("emailormobile"), kNumber);
    EXPECT_EQ(reset.field("code"), "1357");
    // The reset carries the number, the code from the first page and the new password.
    EXPECT_EQ(reset.field("newpassword"), "newpass9");
    const QPointer<QWidget> notice = waitForNotice(dialog);

    // The old password must not be offered again: the store forgets it for that user.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            rows = storedRows();
            return rows.size() == 1 && rows.at(0).toObject().value(QStringLiteral("token")).toString().isEmpty();
        },
        5000));
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject row = rows.at(0).toObject();
    EXPECT_EQ(row.value(QStringLiteral("userName")).toString(), QString::fromLatin1(kNumber));
    EXPECT_EQ(row.value(QStringLiteral("token")).toString(), QString());
    // The row stays for the same user, with the token emptied and remPassword back to 0.
    EXPECT_EQ(row.value(QStringLiteral("remPassword")).toVariant().toString(), QStringLiteral("0"));

    // The notice was captured before the database wait, so its closing by itself is still checked
    // afterwards.
    expectNoticeClosesByItself(notice);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageShown(dialog, "KsCommonLoginPage"); }, 2000));
    EXPECT_FALSE(second->isVisibleTo(dialog));
}

// The profile form after a login that lacks it: saved through the fake cloud's demo account, the
// store takes the user with the form's values.
TEST_F(UserledgerIntegration, ProfileSavedAfterLoginReachesTheStore)
{
    fakecloud::DemoAccount account;
    ASSERT_TRUE(fakecloud::parseDemoAccount("demo:secret", account));
    // The demo account's routes are installed on the running cloud's router before the dialog
    // opens.
    fakecloud::installDemoAccount(m_cloud->router(), account);
    m_cloud->setReply("POST", "/api/userstep/login", 200, R"({"success":true,"message":"ok","data":{"uid":"10001",
        "username":"demo","mobile":"13800000000","token":"demo-token-10001"}})");

    KsNetWorkManager manager;
    IKsUserledger *store = manager.getLoginManager();
    ASSERT_NE(store, nullptr);
    QObject *object = store->getObject();
    QSignalSpy states(object, SIGNAL(sglLoginStateChanged(LoginState)));
    store->showLoginWindow(
        QJsonObject { { QStringLiteral("scalefactor"), 1.0 }, { QStringLiteral("inputMoreInfoAfterLogin"), true } }, {},
        nullptr);
    QWidget *dialog = topLevelOfClass("KsCommonLoginDialog");
    ASSERT_NE(dialog, nullptr);
    QObject *loginPage = nullptr;
    QWidget *form = nullptr;
    // Both pages are searched for among all the dialog's descendants. With more than one match,
    // the last one found wins.
    for (QWidget *child : dialog->findChildren<QWidget *>()) {
        if (child->inherits("KsCommonLoginPage"))
            loginPage = child;
        if (child->inherits("KsRegisterMoreInfoPage"))
            form = child;
    }
    ASSERT_NE(loginPage, nullptr);
    ASSERT_NE(form, nullptr);
    // The page's sigLoginProcess is emitted directly, with user demo and password secret.
    QMetaObject::invokeMethod(loginPage, "sigLoginProcess", Q_ARG(QString, "demo"), Q_ARG(QString, "secret"),
        Q_ARG(int, 0), Q_ARG(bool, false));

    const auto box = [form](const char *name) { return form->findChild<QComboBox *>(QString::fromLatin1(name)); };
    // The form is ready when its grade box holds two entries, and the store must not have logged
    // in by then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box("gradeComboBox") && box("gradeComboBox")->count() == 2; }, 5000));
    EXPECT_EQ(states.count(), 0) << "not logged in before the profile is saved";
    form->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("Ann Lee"));
    box("schoolComboBox")->setEditText(QStringLiteral("South"));
    // The school box's own signal is emitted with an empty string, after which its list view is
    // expected to fill with two rows.
    QMetaObject::invokeMethod(box("schoolComboBox"), "sigMouseClick", Q_ARG(QString, QString()));
    auto *rows = qobject_cast<QListWidget *>(box("schoolComboBox")->view());
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->count() == 2; }, 5000));
    QWidget *row = rows->itemWidget(rows->item(0));
    ASSERT_NE(row, nullptr);
    // Clicks the first direct child of the first row's widget, choosing that school.
    QTest::mouseClick(row->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).value(0), Qt::LeftButton);
    form->findChild<QPushButton *>(QStringLiteral("nextBtn"))->click();

    // Saving the form is what logs in: one LoggedIn state, after which the store holds the uid and
    // the form's values.
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.count() == 1; }, 5000));
    EXPECT_EQ(states.at(0).at(0).value<LoginState>(), LoggedIn);
    EXPECT_TRUE(store->isLogin());
    EXPECT_EQ(store->getUserInfoValue(QStringLiteral("uid")), QStringLiteral("10001"));
    EXPECT_EQ(store->getUserInfoValue(QStringLiteral("realName")), QStringLiteral("Ann Lee"));
    EXPECT_EQ(store->getUserInfoValue(QStringLiteral("subjectName")), QStringLiteral("Maths"));
    EXPECT_EQ(store->getUserInfoValue(QStringLiteral("gradeName")), QStringLiteral("Grade 7"));
    std::vector<std::string> saves;
    for (const auto &request : m_cloud->requests()) {
        // A save sent without a valid signature gets " (unsigned)" appended. The expected list
        // therefore proves that both saves were signed and came in this order.
        if (request.path == "/api/userstep/maketwo" || request.path == "/api/userstep/makethree")
            saves.push_back(request.path + (request.authOk ? "" : " (unsigned)"));
    }
    EXPECT_EQ(saves, (std::vector<std::string> { "/api/userstep/maketwo", "/api/userstep/makethree" }));
}

// --- The account login page through the store -----------------------------------------------

namespace {

const char kDemoPassword[] = "Abcd-efgh-1234"; // 14 characters: longer than a shortened one

// The real dialog for the store, the fake cloud with its demo account, and a private runtime
// folder for the IPC channel on which the test plays another program of the same user.
class AccountLoginThroughTheStore : public UserledgerIntegration
{
protected:
    void SetUp() override
    {
        UserledgerIntegration::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_runtime.isValid());
        // The old value is kept so that TearDown can restore it after the base TearDown.
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        fakecloud::DemoAccount account;
        account.username = kNumber;
        account.password = kDemoPassword;
        // The demo account uses the registration tests' number and the 14-character password.
        fakecloud::installDemoAccount(m_cloud->router(), account);
    }

    void TearDown() override
    {
        // The translator is removed before the base TearDown deletes the windows. Removing a
        // translator that was never installed just returns false.
        QCoreApplication::removeTranslator(&m_texts);
        UserledgerIntegration::TearDown();
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }

    // The plug-in's texts exist once the login plug-in is loaded: the pictures then show words.
    void useTexts()
    {
        // The texts are loaded and installed at most once per test. A failed load leaves no
        // translator installed.
        if (m_texts.isEmpty() && m_texts.load(QStringLiteral(":/loginhub/loginhub_zh_CN.qm")))
            QCoreApplication::installTranslator(&m_texts);
    }

    QWidget *openAccountPage(IKsUserledger *store, bool autoLogin = false)
    {
        // Style 1: a ticked box has a picture of its own.
        const QJsonObject style { { QStringLiteral("styleID"), QStringLiteral("1") } };
        // supportAutoLogin carries the autoLogin argument; most tests leave it false.
        store->showLoginWindow(
            QJsonObject { { QStringLiteral("scalefactor"), 1.0 }, { QStringLiteral("supportAutoLogin"), autoLogin },
                { QStringLiteral("style"), style } },
            {}, nullptr);
        QWidget *dialog = topLevelOfClass("KsCommonLoginDialog");
        EXPECT_NE(dialog, nullptr);
        QWidget *page = dialog ? childOfClass(dialog, "KsCommonLoginPage") : nullptr;
        EXPECT_TRUE(page && page->isVisibleTo(dialog));
        return page;
    }

    static bool checkBoxLooksChecked(QWidget *page)
    {
        // This is judged by the style sheet: the box looks ticked when checkbox1.svg is not named
        // in it.
        return !button(page, "checkboxBtn")->styleSheet().contains(QStringLiteral("checkbox1.svg"));
    }

    static void keepPicture(QWidget *page, const char *name)
    {
        // Grabs the whole window and saves it in the current directory, e.g.
        // userledger_accountpage_quick.png for name "quick".
        page->window()->grab().save(QStringLiteral("userledger_accountpage_%1.png").arg(QLatin1String(name)));
    }

    // Another program announces the demo user on the channel.
    static void announceDemoUser(KsIPC &other)
    {
        const QJsonObject user { { "uid", "10001" }, { "username", kNumber }, { "token", "demo-token-10001" },
            { "realname", QStringLiteral("演示老师") }, { "avatar", "" } };
        const QJsonObject message { { "scenario", "ID_SCENARIO_UNKNOW" }, { "from", "ID_PC_OTHER" },
            { "eventid", "ID_NETCORE_CURRENTUSERINFO" }, { "property", QJsonObject { { "user", user } } } };
        // The message goes as the Base64 of its indented JSON text, and sentInfo must return 0.
        ASSERT_EQ(other.sentInfo(QString::fromLatin1(QJsonDocument(message).toJson().toBase64())), 0);
    }

    QTemporaryDir m_runtime;
    QByteArray m_oldRuntime;
    QTranslator m_texts;
};

std::vector<std::string> accountPaths(const fakecloud::FakeCloudServer &cloud)
{
    std::vector<std::string> paths;
    for (const auto &request : cloud.requests()) {
        // rfind at position 0 tests for the prefix, so only paths under /api/userstep/ are kept,
        // in request order.
        if (request.path.rfind("/api/userstep/", 0) == 0)
            paths.push_back(request.path);
    }
    return paths;
}

} // namespace

TEST_F(AccountLoginThroughTheStore, TypedLoginIsRememberedAndOfferedWhole)
{
    KsNetWorkManager manager;
    IKsUserledger *store = manager.getLoginManager();
    ASSERT_NE(store, nullptr);
    useTexts();
    QSignalSpy states(store->getObject(), SIGNAL(sglLoginStateChanged(LoginState)));
    QWidget *page = openAccountPage(store);
    ASSERT_NE(page, nullptr);
    QTest::keyClicks(field(page, "account"), QString::fromLatin1(kNumber));
    QTest::keyClicks(field(page, "password"), QString::fromLatin1(kDemoPassword));
    // Ticks the box; the reopened page below must show it ticked and the password filled in.
    button(page, "checkboxBtn")->click();
    keepPicture(page, "account");
    // The window is made active, and the test waits for that, so the Return key reaches the
    // password field.
    page->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page->window()));
    QTest::keyClick(field(page, "password"), Qt::Key_Return);

    ASSERT_TRUE(QTest::qWaitFor([&] { return states.count() == 1; }, 10000));
    EXPECT_EQ(states.first().first().value<LoginState>(), LoggedIn);
    // The typed login sends exactly a mobile check and then the login, and nothing else under
    // /api/userstep/.
    EXPECT_EQ(
        accountPaths(*m_cloud), (std::vector<std::string> { "/api/userstep/checkmobile", "/api/userstep/login" }));
    EXPECT_EQ(requestsTo(*m_cloud, "/api/userstep/login").at(0).field("password"), kDemoPassword);
    EXPECT_TRUE(QTest::qWaitFor([&] { return topLevelOfClass("KsCommonLoginDialog") == nullptr; }, 5000))
        << "a successful login closes the window";

    // The page is reopened after the successful login closed the window, and it is filled from
    // what the store remembered.
    page = openAccountPage(store);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return field(page, "password")->text() == kDemoPassword; }, 5000))
        << "the whole remembered password, not a shortened one";
    EXPECT_EQ(field(page, "account")->text(), kNumber);
    EXPECT_TRUE(checkBoxLooksChecked(page));
}

TEST_F(AccountLoginThroughTheStore, AnnouncedUserBringsTheQuickLoginView)
{
    KsNetWorkManager manager;
    IKsUserledger *store = manager.getLoginManager();
    ASSERT_NE(store, nullptr);
    useTexts();
    // Two channels share the same port within one process: the store gets one, and the test speaks
    // as another program through the other.
    KsIPC storeChannel(23333, false);
    KsIPC other(23333, false);
    store->setIPC(&storeChannel);
    QWidget *page = openAccountPage(store);
    ASSERT_NE(page, nullptr);
    auto *name = page->findChild<QLabel *>(QStringLiteral("quickNameLabel"));
    ASSERT_NE(name, nullptr);

    announceDemoUser(other);
    // The announcement switches the page to the quick view: the name label shows and the next
    // button is hidden.
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->isVisibleTo(page); }, 5000));
    EXPECT_EQ(name->text(), QStringLiteral("演示老师"));
    EXPECT_FALSE(button(page, "nextBtn")->isVisibleTo(page));
    keepPicture(page, "quick");
    // A short pause gives any login request time to arrive, so its absence below means something.
    QTest::qWait(100);
    EXPECT_TRUE(requestsTo(*m_cloud, "/api/userstep/loginbytoken").empty()) << "no login without a click";
    EXPECT_FALSE(store->isLogin());
}

TEST_F(AccountLoginThroughTheStore, AutomaticLoginLogsTheAnnouncedUserInWithoutAClick)
{
    KsNetWorkManager manager;
    IKsUserledger *store = manager.getLoginManager();
    ASSERT_NE(store, nullptr);
    KsIPC storeChannel(23333, false);
    KsIPC other(23333, false);
    store->setIPC(&storeChannel);
    QSignalSpy states(store->getObject(), SIGNAL(sglLoginStateChanged(LoginState)));
    // The same page, but with supportAutoLogin true: here the announcement alone must lead to a
    // login.
    ASSERT_NE(openAccountPage(store, true), nullptr);

    announceDemoUser(other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.count() == 1; }, 10000));
    EXPECT_EQ(states.first().first().value<LoginState>(), LoggedIn);
    const auto byToken = requestsTo(*m_cloud, "/api/userstep/loginbytoken");
    // There is exactly one token login, made with the announced uid and token.
    ASSERT_EQ(byToken.size(), 1u);
    EXPECT_EQ(byToken[0].field("uid"), "10001");
    EXPECT_EQ(byToken[0].field("token"), "demo-token-10001");
    // The store's user info now holds the announced uid.
    EXPECT_EQ(store->getUserInfoValue(QStringLiteral("uid")), QStringLiteral("10001"));
}
