// The store as the cloud panel reaches it: through the network centre's login manager, with the
// real login plug-in and spanlink plug-in beside it in "workDir" and the fake cloud named in
// "version.ini", so that nothing the dialog sends leaves the machine.
#include "FailOnConnectWarnings.h"
#include "FakeCloudServer.h"
#include "FakeDemoAccount.h"
#include "IKsUserledger.h"
#include "KsCommonUtils.h"
#include "KsNetWorkManager.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char *const kCommonKey = "testkey0pc12";

class UserledgerIntegration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        ASSERT_TRUE(m_home.isValid());
        qputenv("TAVO_PROGRAMDATA", m_home.filePath(QStringLiteral("data")).toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_home.filePath(QStringLiteral("etc")));
        {
            QSettings probe(
                QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("Netcore"));
            probe.setValue(QStringLiteral("probeHost"), QStringLiteral("127.0.0.1"));
            probe.setValue(QStringLiteral("probePort"), 9); // closed: the discard port
        }
        {
            QSettings keys(
                QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("CloudKeys"));
            keys.setValue(QStringLiteral("commonKey"), QString::fromLatin1(kCommonKey));
        }
        fakecloud::Keys keys;
        keys.sessionKeys["pcclient"] = kCommonKey;
        fakecloud::Options options;
        options.logRequests = false;
        m_cloud = std::make_unique<fakecloud::FakeCloudServer>(keys, options);
        ASSERT_TRUE(m_cloud->start());
        const QString workDir = m_home.filePath(QStringLiteral("work"));
        QDir().mkpath(workDir);
        QFile ini(workDir + QStringLiteral("/version.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        const QString url = QString::fromStdString(m_cloud->baseUrl());
        ini.write(QStringLiteral("[versionInformation]\ncloudHost=%1\ncloudOylaHost=%1\norgLoginHost=%1\n")
                      .arg(url)
                      .toUtf8());
        ini.close();
        for (const char *plugin : { TAVO_USERLEDGER_PLUGIN, TAVO_LOGINHUB_PLUGIN, TAVO_SPANLINK_PLUGIN }) {
            const QString target = QString::fromUtf8(plugin);
            ASSERT_TRUE(QFile::link(target, workDir + QLatin1Char('/') + QFileInfo(target).fileName()));
        }
        qApp->setProperty("workDir", workDir);
    }

    void TearDown() override
    {
        // A window may own other top-level windows (its tips): each goes once, whoever goes first.
        QList<QPointer<QWidget>> windows;
        for (QWidget *widget : QApplication::topLevelWidgets())
            windows << widget;
        for (const QPointer<QWidget> &widget : windows)
            delete widget.data();
        m_cloud->stop();
        qApp->setProperty("workDir", QVariant());
    }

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
    EXPECT_STREQ(object->metaObject()->className(), "KsUserledger");

    // A remembered account login, as the dialog reports one.
    const QJsonObject login { { QStringLiteral("uid"), QStringLiteral("1001") },
        { QStringLiteral("username"), QStringLiteral("13800000000") },
        { QStringLiteral("realname"), QStringLiteral("Ann") },
        { QStringLiteral("password"), KsCommonUtils::encodeRememberedPassword(QStringLiteral("Passw0rd")) },
        { QStringLiteral("remPassword"), QStringLiteral("1") },
        { QStringLiteral("loginType"), QStringLiteral("AccountLogin") } };
    QSignalSpy states(object, SIGNAL(sglLoginStateChanged(LoginState)));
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
    ASSERT_EQ(users.count(), 1);
    const QJsonObject row = first.at(0).at(0).toJsonObject();
    EXPECT_EQ(row.value(QStringLiteral("userName")).toString(), QStringLiteral("13800000000"));
    EXPECT_EQ(row.value(QStringLiteral("token")).toString(), QStringLiteral("Passw0rd"));
    EXPECT_EQ(row.value(QStringLiteral("remPassword")).toString(), QStringLiteral("1"));

    store->closeLoginWindow();
    EXPECT_TRUE(QTest::qWaitFor([&]() { return topLevelOfClass("KsCommonLoginDialog") == nullptr; }, 2000));
}

// The profile form after a login that lacks it: saved through the fake cloud's demo account, the
// store takes the user with the form's values.
TEST_F(UserledgerIntegration, ProfileSavedAfterLoginReachesTheStore)
{
    fakecloud::DemoAccount account;
    ASSERT_TRUE(fakecloud::parseDemoAccount("demo:secret", account));
    fakecloud::installDemoAccount(m_cloud->router(), account);
    m_cloud->setReply("POST", "/api/userstep/login", 200, R"({"success":true,"message":"ok","data":{"uid":"10001",
        "username":"demo","mobile":"13800000000","token":"demo-token-10001"}})");

    KsNetWorkManager manager;
    IKsUserledger *store = manager.getLoginManager();
    ASSERT_NE(store, nullptr);
    QObject *object = store->getObject();
    QSignalSpy states(object, SIGNAL(sglLoginStateChanged(LoginState)));
    store->showLoginWindow(QJsonObject { { QStringLiteral("scalefactor"), 1.0 },
                               { QStringLiteral("inputMoreInfoAfterLogin"), true } },
        {}, nullptr);
    QWidget *dialog = topLevelOfClass("KsCommonLoginDialog");
    ASSERT_NE(dialog, nullptr);
    QObject *loginPage = nullptr;
    QWidget *form = nullptr;
    for (QWidget *child : dialog->findChildren<QWidget *>()) {
        if (child->inherits("KsCommonLoginPage"))
            loginPage = child;
        if (child->inherits("KsRegisterMoreInfoPage"))
            form = child;
    }
    ASSERT_NE(loginPage, nullptr);
    ASSERT_NE(form, nullptr);
    QMetaObject::invokeMethod(loginPage, "sigLoginProcess", Q_ARG(QString, "demo"), Q_ARG(QString, "secret"),
        Q_ARG(int, 0), Q_ARG(bool, false));

    const auto box = [form](const char *name) { return form->findChild<QComboBox *>(QString::fromLatin1(name)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return box("gradeComboBox") && box("gradeComboBox")->count() == 2; }, 5000));
    EXPECT_EQ(states.count(), 0) << "not logged in before the profile is saved";
    form->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("Ann Lee"));
    box("schoolComboBox")->setEditText(QStringLiteral("South"));
    QMetaObject::invokeMethod(box("schoolComboBox"), "sigMouseClick", Q_ARG(QString, QString()));
    auto *rows = qobject_cast<QListWidget *>(box("schoolComboBox")->view());
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->count() == 2; }, 5000));
    QWidget *row = rows->itemWidget(rows->item(0));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).value(0), Qt::LeftButton);
    form->findChild<QPushButton *>(QStringLiteral("nextBtn"))->click();

    ASSERT_TRUE(QTest::qWaitFor([&] { return states.count() == 1; }, 5000));
    EXPECT_EQ(states.at(0).at(0).value<LoginState>(), LoggedIn);
    EXPECT_TRUE(store->isLogin());
    EXPECT_EQ(store->getUserInfoValue(QStringLiteral("uid")), QStringLiteral("10001"));
    EXPECT_EQ(store->getUserInfoValue(QStringLiteral("realName")), QStringLiteral("Ann Lee"));
    EXPECT_EQ(store->getUserInfoValue(QStringLiteral("subjectName")), QStringLiteral("Maths"));
    EXPECT_EQ(store->getUserInfoValue(QStringLiteral("gradeName")), QStringLiteral("Grade 7"));
    std::vector<std::string> saves;
    for (const auto &request : m_cloud->requests()) {
        if (request.path == "/api/userstep/maketwo" || request.path == "/api/userstep/makethree")
            saves.push_back(request.path + (request.authOk ? "" : " (unsigned)"));
    }
    EXPECT_EQ(saves, (std::vector<std::string> { "/api/userstep/maketwo", "/api/userstep/makethree" }));
}
