// The login and e-book tests over the real network centre: the test store stands in for the
// login manager, the real request plug-in is the HTTP manager, the fake cloud answers.

#include "FailOnConnectWarnings.h"
#include "FakeCloudServer.h"
#include "IKsCloudbase.h"
#include "IKsNetWorkManager.h"
#include "KsNetcore.h"
#include "KsNetcoreConfig.h"
#include "LogCapture.h"
#include "ScopedEnv.h"
#include "ebookApiCtrl.h"
#include "logintest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace {

// The login window's settings, exactly as the login test must hand them over.
const char kLoginSettings[] = R"({
  "scalefactor": 1.0,
  "imSetting": {"singleSignOn": true, "imModel": 0, "app_id": 1400512873, "accountType": 621},
  "tabSetting": {
    "codeLogin": {"show": true, "index": 1},
    "upanLogin": {"show": true, "index": 2},
    "organizationLogin": {"show": true, "index": 3, "type": "InnerOrganization"}
  },
  "showUpanAutoLogin": true,
  "inputMoreInfoAfterLogin": true,
  "style": {"styleID": "1", "color": "#00B266", "hoverColor": "#009F5B", "pressColor": "#009F5B",
            "disableColor": "#99E0C1"},
  "extendParam": {"showRegisterAgreeMent": true, "supportShake": true, "supportTaskBarHide": false,
                  "supportAutoLogin": false, "supportGlobalLogOut": false, "inputMoreInfoAfterLogin": true},
  "appname": "Pantoura"
})";

// Gives each test a private home, XDG folders and work folder; the ScopedEnv members are declared
// after the two temporary folders because members are built in declaration order and they read
// home.path().
class NetcorePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        // Native settings at system scope are redirected into the temporary home, so the test
        // reads and writes nothing machine-wide.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, home.path() + "/system");
        // Links rather than copies: the plug-ins are used exactly as built, only under the library
        // file names placed in the work folder; linking fails if the name already exists.
        ASSERT_TRUE(QFile::link(TESTSTORE_PLUGIN, work.path() + "/libuserledger.so"));
        ASSERT_TRUE(QFile::link(CLOUDBASE_PLUGIN, work.path() + "/libcloudbase.so"));
        // TearDown resets this property to an invalid QVariant so no later test sees the path of a
        // removed folder.
        qApp->setProperty("workDir", work.path());
    }
    void TearDown() override { qApp->setProperty("workDir", QVariant()); }

    QTemporaryDir home;
    QTemporaryDir work;
    ScopedEnv runtime { "XDG_RUNTIME_DIR", home.path().toUtf8() };
    ScopedEnv config { "XDG_CONFIG_HOME", (home.path() + "/config").toUtf8() };
    ScopedEnv data { "XDG_DATA_HOME", (home.path() + "/data").toUtf8() };
    ScopedEnv cache { "XDG_CACHE_HOME", (home.path() + "/cache").toUtf8() };
    ScopedEnv homeEnv { "HOME", home.path().toUtf8() };
};

TEST_F(NetcorePanelTest, LoginTestOpensTheWindowWithItsSettingsAndListens)
{
    // The logintest is built before the store is reached, so whatever it does with the store at
    // construction is already recorded when the call list is cleared below.
    auto test = std::make_unique<logintest>(nullptr);
    IKsNetWorkManager *manager = KsNetcore::getInst(nullptr);
    ASSERT_NE(manager, nullptr);
    IKsUserledger *login = manager->getLoginManager();
    ASSERT_NE(login, nullptr) << "the test store plug-in did not load";
    QObject *store = login->getObject();
    // Called by name through the meta-object because the store is reached only as a QObject; it
    // leaves room for exactly the one call userLogin should make.
    QMetaObject::invokeMethod(store, "clearCalls");

    LogCapture log;
    test->userLogin();
    // Waits up to five seconds for the slot's log line, which shows the window-state signal came
    // back through its connection.
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.contains("logintest::sltLoginWindowState true"); }, 5000))
        << log.text().toStdString();

    QStringList calls = store->property("calls").toStringList();
    ASSERT_EQ(calls.size(), 1) << calls.join('\n').toStdString();
    // The recorded call reads showLoginWindow(<settings JSON>,0,null); the settings text is cut
    // out between this fixed prefix and suffix.
    const QString prefix = "showLoginWindow(", suffix = ",0,null)";
    ASSERT_TRUE(calls[0].startsWith(prefix) && calls[0].endsWith(suffix)) << calls[0].toStdString();
    const QString settings = calls[0].mid(prefix.size(), calls[0].size() - prefix.size() - suffix.size());
    // Compared as parsed JSON documents, so key order and white space do not matter, only the
    // values.
    EXPECT_EQ(QJsonDocument::fromJson(settings.toUtf8()), QJsonDocument::fromJson(kLoginSettings))
        << settings.toStdString();

    // Each of the five signals reaches its own slot: each connection exists, once.
    const char *const pairs[][2] = {
        { SIGNAL(sglInfoMain(QJsonObject)), SLOT(sltInfoMain(QJsonObject)) },
        { SIGNAL(sglLoginStateChanged(LoginState)), SLOT(sltLoginStateChanged(LoginState)) },
        { SIGNAL(sglGoToLoginAgain()), SLOT(sltGoToLoginAgain()) },
        { SIGNAL(sigDoRegResult(int, QString, QString)), SLOT(sltDoRegResult(int, QString, QString)) },
        { SIGNAL(sglLoginWindowState(bool)), SLOT(sltLoginWindowState(bool)) },
    };
    for (const auto &pair : pairs) {
        // disconnect returns true only if such a connection existed; the second attempt must then
        // fail, which shows there was exactly one connection and no duplicate.
        EXPECT_TRUE(QObject::disconnect(store, pair[0], test.get(), pair[1])) << pair[0];
        EXPECT_FALSE(QObject::disconnect(store, pair[0], test.get(), pair[1])) << pair[0] << " twice";
    }
}

TEST_F(NetcorePanelTest, LoginTestHandsItsIpcOverOnce)
{
    // The test store's record of the set-up, which happens at construction.
    QTemporaryDir logDir;
    const QString logPath = logDir.path() + "/store.log";
    // The store writes its calls to this file; the variable is set before logintest is built so
    // the calls made during construction are captured.
    ScopedEnv storeLog("TAVO_TESTSTORE_LOG", logPath.toUtf8());
    auto test = std::make_unique<logintest>(nullptr);
    QFile file(logPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList calls = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // Exactly one setIPC call of any argument, and that one call carries 23333.
    EXPECT_EQ(calls.filter("setIPC(").size(), 1) << calls.join('\n').toStdString();
    EXPECT_TRUE(calls.contains("setIPC(23333)")) << calls.join('\n').toStdString();
}

// Adds a fake cloud on a local port, a sample archive in the work folder and the two ini files
// that point the code at both; each test sets its own routes through answer.
class EbookTest : public NetcorePanelTest
{
protected:
    void SetUp() override
    {
        NetcorePanelTest::SetUp();
        fakecloud::Options options;
        options.logRequests = false;
        cloud = std::make_unique<fakecloud::FakeCloudServer>(fakecloud::Keys(), options);
        ASSERT_TRUE(cloud->start());
        QFile archive(work.path() + "/samples/sample.zip");
        QDir().mkpath(work.path() + "/samples");
        ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
        // Builds a file of varied bytes and keeps them in archiveBytes, so the body of the upload
        // can later be hashed against them.
        for (int i = 0; i < 2000; ++i)
            archiveBytes += QByteArray::number(i * 7919) + "PK";
        archive.write(archiveBytes);
        archive.close();
        QFile ini(work.path() + "/netcoretest.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The e-book host is the fake cloud's base URL plus jxw-sdk-web/, which is why the routes
        // answered in the tests all begin with /jxw-sdk-web/.
        ini.write("[samples]\nfolder=" + work.path().toUtf8()
            + "/samples\n[ebook]\nhost=" + QByteArray::fromStdString(cloud->baseUrl()) + "jxw-sdk-web/\n");
        ini.close();
        // Held in a member so the variable stays set for the whole test and lasts until the
        // fixture is destroyed.
        iniEnv = std::make_unique<ScopedEnv>("TAVO_NETCORETEST_INI", ini.fileName().toUtf8());
        QFile version(work.path() + "/version.ini");
        ASSERT_TRUE(version.open(QIODevice::WriteOnly));
        // version.ini names the fake cloud too, without the e-book suffix, so the upload-address
        // routes sit directly under its base URL.
        version.write("[versionInformation]\ncloudHost=" + QByteArray::fromStdString(cloud->baseUrl()) + "\n");
    }
    // Makes the fake cloud answer one method and path with the given body, with its authorisation
    // check off so unsigned requests are answered as well.
    void answer(const std::string &method, const std::string &path, const std::string &body)
    {
        fakecloud::Route route;
        route.checkAuth = false;
        route.reply.body = body;
        cloud->setRoute(method, path, route);
    }
    // Returns the first recorded request with exactly this path, or null. The copy lives in a
    // static vector so the pointer stays valid after return, but only until the next find call
    // refreshes it; callers copy the request at once.
    const fakecloud::RecordedRequest *find(const std::string &path) const
    {
        static std::vector<fakecloud::RecordedRequest> seen;
        seen = cloud->requests();
        for (const auto &r : seen)
            if (r.path == path)
                return &r;
        return nullptr;
    }

    std::unique_ptr<fakecloud::FakeCloudServer> cloud;
    std::unique_ptr<ScopedEnv> iniEnv;
    QByteArray archiveBytes;
};

TEST_F(EbookTest, AuthorizeCodeLeadsToTheAccessTokenAndKeepsTheValuesOutOfTheLog)
{
    // The first answer carries the three values that the access-token request must then pass on.
    answer("GET", "/jxw-sdk-web/saas/auth/authorizeCode.json",
        R"({"dataMap":{"user_id":"uid-5531-x","client_id":"cid-8812-y","authorize_code":"acode-4411-z"}})");
    answer("GET", "/jxw-sdk-web/saas/auth/accessToken.json", R"({"accessToken":"t"})");
    KsNetcoreConfig owner;
    IKsCloudbase *http = owner.getNetWorkManager()->getHttpManager();
    ASSERT_NE(http, nullptr) << "the request plug-in did not load";
    ebookApiCtrl test(http);
    LogCapture log;
    // The test issues the first GET itself on the shared HTTP manager; ebookApiCtrl, built on that
    // same manager, must react to the reply by asking for the access token.
    http->get(QStringMap(), "saas/auth/authorizeCode.json", QString::fromStdString(cloud->baseUrl()) + "jxw-sdk-web/",
        InterfaceCommon);

    // find is called inside the wait because it fetches the server's requests afresh on every
    // poll.
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("/jxw-sdk-web/saas/auth/accessToken.json") != nullptr; }, 10000));
    const fakecloud::RecordedRequest token = *find("/jxw-sdk-web/saas/auth/accessToken.json");
    EXPECT_EQ(token.method, "GET");
    EXPECT_EQ(token.field("user_id"), "uid-5531-x");
    EXPECT_EQ(token.field("client_id"), "cid-8812-y");
    // The authorize_code from the first answer is sent under the name code.
    EXPECT_EQ(token.field("code"), "acode-4411-z");
    const std::string ticket = token.field("ticket");
    // An empty ticket becomes "0" so stoll cannot throw, and the check fails with the value
    // printed instead.
    EXPECT_GT(std::stoll(ticket.empty() ? "0" : ticket), 1600000000000LL) << ticket;

    // A short pause lets any later log lines arrive before the log is searched.
    QTest::qWait(100);
    const QString text = log.text();
    // None of the four values may appear anywhere in the log, including the ticket the code
    // generated itself.
    for (const std::string &secret :
        { std::string("uid-5531-x"), std::string("cid-8812-y"), std::string("acode-4411-z"), ticket })
        EXPECT_FALSE(text.contains(QString::fromStdString(secret))) << secret;
    // Each label must still be logged by the finish slot, so the log shows which fields were
    // handled while their values stay out of it.
    for (const char *label : { "ticket:", "user_id:", "client_id:", "code:" })
        EXPECT_TRUE(text.contains(QString("ebookApiCtrl::slotHttpRequestFinish \"") + label)) << label;
}

TEST_F(EbookTest, UploadAddressLeadsToThePutOfTheSampleArchive)
{
    // The upload address points back at the fake cloud, so the PUT that follows is recorded there
    // and can be checked.
    const std::string uploadUrl = cloud->baseUrl() + "store/put/archive";
    answer("GET", "/api/bucket/fileuploadurl",
        R"({"data":{"uploadUrl":")" + uploadUrl + R"(","downloadUrl":"http://127.0.0.1/d"}})");
    answer("PUT", "/store/put/archive", "{}");
    KsNetcoreConfig owner;
    IKsCloudbase *http = owner.getNetWorkManager()->getHttpManager();
    ASSERT_NE(http, nullptr);
    ebookApiCtrl test(http);
    http->get(QStringMap(), "api/bucket/fileuploadurl", QString::fromStdString(cloud->baseUrl()), InterfaceCommon);

    ASSERT_TRUE(QTest::qWaitFor([&] { return find("/store/put/archive") != nullptr; }, 10000));
    const fakecloud::RecordedRequest put = *find("/store/put/archive");
    EXPECT_EQ(put.method, "PUT");
    ASSERT_EQ(put.files.size(), 1u);
    // The single file sent must hash to the bytes written in SetUp, which shows the sample archive
    // went out whole.
    EXPECT_EQ(
        put.files[0].sha256, QCryptographicHash::hash(archiveBytes, QCryptographicHash::Sha256).toHex().toStdString());
}

// An answer without an address starts an upload that sends nothing.
TEST_F(EbookTest, UploadAnswerWithoutAddressSendsNothing)
{
    // The data object holds no uploadUrl at all.
    answer("GET", "/api/bucket/fileuploadurl", R"({"data":{}})");
    KsNetcoreConfig owner;
    IKsCloudbase *http = owner.getNetWorkManager()->getHttpManager();
    ASSERT_NE(http, nullptr);
    ebookApiCtrl test(http);
    LogCapture log;
    http->get(QStringMap(), "api/bucket/fileuploadurl", QString::fromStdString(cloud->baseUrl()), InterfaceCommon);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("ebookApiCtrl::slotHttpRequestFinish"); }, 10000));
    // After the reply has been handled, 300 ms more give any stray request time to reach the
    // server; only the fileuploadurl GET itself may be counted.
    QTest::qWait(300);
    EXPECT_EQ(cloud->requests().size(), 1u);
}

} // namespace
