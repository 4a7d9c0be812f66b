/*
 * Tests the curl-based request plugin, loaded from the test program's folder, against a local fake
 * cloud server. The fixture stores the PHP-inside client key in machine-wide settings moved into a
 * temporary folder and starts the server with matching session and app keys. It then writes a
 * version.ini whose cloudHost and cloudRest point at the server's main/ and rest/ paths. Requests
 * complete before the call returns, so each test issues getByCurl or postByCurl with a
 * CurlReceiver and then reads its events and the server's recorded requests.
 */
#include "CurlReceiver.h"
#include "FailOnConnectWarnings.h"
#include "FakeCloudServer.h"
#include "ScopedEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QPluginLoader>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Key values that the fixture gives to both the client settings and the fake server, and that the
// log test later searches for.
const char kPhpKey[] = "0badc0ffee12";
const char kAppName[] = "tavoTest";
const char kAppKey[] = "appk3y";

// The loader is static, so the plugin is loaded once and the same plugin object serves every test
// in the program. A null result means the library did not load or does not implement the
// interface.
IKsCurlgateManager *manager()
{
    static QPluginLoader loader(QCoreApplication::applicationDirPath() + QStringLiteral("/libcurlgate.so"));
    return qobject_cast<IKsCurlgateManager *>(loader.instance());
}

class CurlgateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        ASSERT_TRUE(work.isValid());
        // The PHP-inside key is a machine-wide setting: give it a value of the test's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, work.filePath(QStringLiteral("system")));
        QSettings keys(
            QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("CloudKeys"));
        keys.setValue(QStringLiteral("phpClientKey"), QLatin1String(kPhpKey));
        // sync puts the key on disk before the plugin opens its own QSettings on the same scope.
        keys.sync();

        fakecloud::Keys serverKeys;
        // The server accepts the "phpclient" session name signed with the same key, and the app
        // name signed with its app key, so authOk in a record shows that the matching signing way
        // worked.
        serverKeys.sessionKeys = { { "phpclient", kPhpKey } };
        serverKeys.appKeys = { { kAppName, kAppKey } };
        fakecloud::Options options;
        options.logRequests = false;
        server = std::make_unique<fakecloud::FakeCloudServer>(serverKeys, options);
        ASSERT_TRUE(server->start());
        base = QString::fromStdString(server->baseUrl());
        // cloudHost ends in "main/" and cloudRest in "rest/", so the path of a record shows which
        // host a request went to.
        writeVersionIni(base + "main/");
        // Set after the file is written, since the plugin finds version.ini through this property.
        qApp->setProperty("workDir", work.path());
        ASSERT_NE(manager(), nullptr);
    }

    void TearDown() override { qApp->setProperty("workDir", QVariant()); }

    // Rewrites the whole file. base must already be set, because cloudRest is built from it.
    void writeVersionIni(const QString &cloudHost)
    {
        QFile ini(work.filePath(QStringLiteral("version.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[versionInformation]\ncloudHost=%1\ncloudRest=%2\nappName=%3\nappKey=%4\n")
                      .arg(cloudHost, base + "rest/", kAppName, kAppKey)
                      .toUtf8());
    }

    QTemporaryDir work;
    std::unique_ptr<fakecloud::FakeCloudServer> server;
    QString base;
};

struct AnswerCase
{
    const char *name;
    InterfaceType type;
    bool post;
    int status;
    const char *body;
    const char *expected; // %1: the request URL without its query
};

// Lets gtest print a failing parameter by its name instead of its raw bytes.
void PrintTo(const AnswerCase &c, std::ostream *out)
{
    *out << c.name;
}

// For plain answers, an object passes as is, and an array is wrapped as returnData. Text that is
// not JSON becomes an empty returnData array, and a POSTed array becomes an empty object. Any
// non-200 status is an error with code 0, and the third argument is the URL. For rest answers, the
// third argument is 0, arrays become an empty object, and errors also carry code 0.
const AnswerCase kAnswerCases[] = {
    { "plainGetObject", InterfaceCommon, false, 200, R"({"a":1})", R"(finish api/t {"a":1} %1)" },
    { "plainGetArray", InterfaceCommon, false, 200, "[1,2]", R"(finish api/t {"returnData":[1,2]} %1)" },
    { "plainGetNotJson", InterfaceCommon, false, 200, "<html></html>", R"(finish api/t {"returnData":[]} %1)" },
    { "plainPostArray", InterfaceCommon, true, 200, "[1,2]", "finish api/t {} %1" },
    { "plainGet404", InterfaceCommon, false, 404, "{}", "error api/t 0 %1" },
    { "plainPost401", InterfaceCommon, true, 401, "{}", "error api/t 0 %1" },
    { "restGetObject", InterfaceActionStatistic, false, 200, R"({"a":1})", R"(finish api/t {"a":1} 0)" },
    { "restGetArray", InterfaceActionStatistic, false, 200, "[1,2]", "finish api/t {} 0" },
    { "restPostObject", InterfaceActionStatistic, true, 200, R"({"b":2})", R"(finish api/t {"b":2} 0)" },
    { "restGet404", InterfaceActionStatistic, false, 404, "{}", "error api/t 0 0" },
};

// Combines the fixture with a value parameter; each test reads its case through GetParam.
class CurlAnswers : public CurlgateTest, public ::testing::WithParamInterface<AnswerCase>
{
};

} // namespace

// The answer is emitted before the call returns; the request is signed, carries a space as
// "+" and goes to the host of its kind, "cloudHost" or "cloudRest".
TEST_P(CurlAnswers, OneAnswerBeforeTheCallReturns)
{
    const AnswerCase &c = GetParam();
    const bool plain = c.type == InterfaceCommon;
    // The reply is set only on the path of the case's own host.
    server->setReply("*", plain ? "/main/api/t" : "/rest/api/t", c.status, c.body);
    CurlReceiver receiver;
    // The space in "a b" must travel as "+" on the wire yet decode back to a space in the parsed
    // field.
    const QStringMap params { { "v", "a b" }, { "n", "1" } };
    if (c.post)
        manager()->postByCurl(params, "api/t", QString(), c.type, &receiver);
    else
        manager()->getByCurl(params, "api/t", QString(), c.type, &receiver);

    const auto records = server->requests();
    ASSERT_EQ(records.size(), 1u);
    const fakecloud::RecordedRequest &r = records[0];
    const QString url = base + (plain ? "main/" : "rest/") + "api/t";
    // For GET, the URL in the event includes the query the server actually received, signature and
    // all, since the test cannot compute it itself.
    const QString fullUrl = c.post ? url : url + "?" + QString::fromStdString(r.query);
    // Exactly one event is expected, so a second signal after the first also fails the test.
    EXPECT_EQ(receiver.events, QStringList { QString::fromLatin1(c.expected).replace("%1", fullUrl) });

    EXPECT_EQ(r.method, c.post ? "POST" : "GET");
    EXPECT_TRUE(r.authOk);
    EXPECT_EQ(r.field("v"), "a b");
    const std::string wire = c.post ? r.body : r.query;
    EXPECT_NE(wire.find("v=a+b"), std::string::npos) << wire;
    // Plain requests are signed with the session name, and rest requests carry the app name.
    if (plain) {
        EXPECT_EQ(r.field("sessionkey"), "phpclient");
    } else {
        EXPECT_EQ(r.field("appname"), kAppName);
    }
}

INSTANTIATE_TEST_SUITE_P(Curlgate, CurlAnswers, ::testing::ValuesIn(kAnswerCases),
    [](const ::testing::TestParamInfo<AnswerCase> &info) { return std::string(info.param.name); });

TEST_F(CurlgateTest, OtherTypesSendNothing)
{
    CurlReceiver receiver;
    // For these two types, neither call sends a request or emits any signal, not even an error.
    for (const InterfaceType type : { InterfaceOyla, InterfacePhpInside }) {
        manager()->getByCurl({ { "a", "1" } }, "api/t", QString(), type, &receiver);
        manager()->postByCurl({ { "a", "1" } }, "api/t", QString(), type, &receiver);
    }
    EXPECT_TRUE(receiver.events.isEmpty());
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(CurlgateTest, ExplicitHostGainsSlashAndIsUsedAsGiven)
{
    // The echo route answers any request, so both interface types end in a finish event.
    server->setRoute("*", "/other/api/t", fakecloud::FakeCloudRouter::echoRoute());
    CurlReceiver receiver;
    // The explicit host has no trailing "/", yet the recorded path is /other/api/t, and it
    // replaces the version.ini host for both types.
    manager()->getByCurl({ { "a", "1" } }, "api/t", base + "other", InterfaceCommon, &receiver);
    manager()->postByCurl({ { "a", "1" } }, "api/t", base + "other", InterfaceActionStatistic, &receiver);
    const auto records = server->requests();
    ASSERT_EQ(records.size(), 2u);
    for (const auto &r : records) {
        EXPECT_EQ(r.path, "/other/api/t");
        EXPECT_TRUE(r.authOk);
    }
    ASSERT_EQ(receiver.events.size(), 2);
    EXPECT_TRUE(receiver.events[0].startsWith("finish api/t {")) << receiver.events[0].toStdString();
    EXPECT_TRUE(receiver.events[1].startsWith("finish api/t {")) << receiver.events[1].toStdString();
}

// A server that never answers ends the transfer with libcurl's time-out code, 28.
TEST_F(CurlgateTest, SilentServerEndsWithTimeOutCode)
{
    // ScopedEnv sets the time-out only within this test's scope, and 300 ms keeps the two silent
    // requests short.
    const ScopedEnv timeout("TAVO_CURLGATE_TIMEOUT_MS", "300");
    fakecloud::Route silent;
    silent.silent = true;
    server->setRoute("*", "/main/api/quiet", silent);
    server->setRoute("*", "/rest/api/quiet", silent);
    CurlReceiver receiver;
    manager()->getByCurl({}, "api/quiet", QString(), InterfaceCommon, &receiver);
    manager()->postByCurl({}, "api/quiet", QString(), InterfaceActionStatistic, &receiver);
    ASSERT_EQ(receiver.events.size(), 2);
    EXPECT_TRUE(receiver.events[0].startsWith("error api/quiet 28 " + base + "main/api/quiet?"))
        << receiver.events[0].toStdString();
    // The rest client repeats the code as its third argument where the plain client puts the URL.
    EXPECT_EQ(receiver.events[1], "error api/quiet 28 28");
}

TEST_F(CurlgateTest, ClosedPortIsATransferError)
{
    // Starting and then stopping a server leaves a port where nothing listens.
    fakecloud::FakeCloudServer closed;
    ASSERT_TRUE(closed.start());
    const QString host = QString::fromStdString(closed.baseUrl());
    closed.stop();
    CurlReceiver receiver;
    manager()->getByCurl({}, "api/t", host, InterfaceCommon, &receiver);
    ASSERT_EQ(receiver.events.size(), 1);
    // baseUrl ends in "/", so "api/t" is appended to it directly.
    EXPECT_TRUE(receiver.events[0].startsWith("error api/t 7 " + host + "api/t?")) << receiver.events[0].toStdString();
}

// Signed requests must not be downgraded to clear text: the configured scheme stays.
TEST_F(CurlgateTest, HttpsHostKeepsItsScheme)
{
    QString https = base;
    https.replace("http://", "https://");
    writeVersionIni(https + "main/");
    CurlReceiver receiver; // a new receiver: its client reads the new "version.ini"
    manager()->getByCurl({}, "api/t", QString(), InterfaceCommon, &receiver);
    ASSERT_EQ(receiver.events.size(), 1);
    // The plain server cannot complete a TLS handshake, so the transfer fails, over https.
    EXPECT_TRUE(receiver.events[0].startsWith("error api/t ")) << receiver.events[0].toStdString();
    EXPECT_TRUE(receiver.events[0].contains(" " + https + "main/api/t?")) << receiver.events[0].toStdString();
    // A code other than 0 marks a transfer failure, as opposed to the code 0 that HTTP status
    // errors carry in the table above.
    EXPECT_FALSE(receiver.events[0].startsWith("error api/t 0 "));
}

TEST_F(CurlgateTest, FirstReceiverStaysTheOnlyOne)
{
    server->setReply("*", "/main/api/t", 200, R"({"a":1})");
    CurlReceiver first;
    CurlReceiver second;
    // Only the first initCurlgate call with the known id binds a receiver. The second call and the
    // unknown id leave first in place, so the answer to a request that names second still reaches
    // first.
    manager()->initCurlgate("ID_KsCurlgate", &first);
    manager()->initCurlgate("ID_KsCurlgate", &second);
    manager()->initCurlgate("ID_Unknown", &second);
    manager()->getByCurl({}, "api/t", QString(), InterfaceCommon, &second);
    EXPECT_EQ(first.events.size(), 1);
    EXPECT_TRUE(second.events.isEmpty());
}

// The clients die with their receiver; the next request makes a client for the new receiver.
TEST_F(CurlgateTest, NewReceiverAfterTheFirstIsDestroyed)
{
    server->setReply("*", "/main/api/t", 200, R"({"a":1})");
    server->setReply("*", "/rest/api/t", 200, R"({"a":1})");
    // Each round's receiver is destroyed at the end of the loop body, and the second round must
    // still get both answers.
    for (int round = 0; round < 2; ++round) {
        CurlReceiver receiver;
        manager()->getByCurl({}, "api/t", QString(), InterfaceCommon, &receiver);
        manager()->getByCurl({}, "api/t", QString(), InterfaceActionStatistic, &receiver);
        EXPECT_EQ(receiver.events.size(), 2) << "round " << round;
    }
}

namespace {

// Global because a Qt message handler is a plain function pointer and cannot capture state.
QStringList capturedLog;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedLog << message;
}

} // namespace

// Failed transfers are logged by api and code: never the URL with its signature, nor a key.
TEST_F(CurlgateTest, LogsHoldNoSignatureOrKey)
{
    fakecloud::FakeCloudServer closed;
    ASSERT_TRUE(closed.start());
    const QString closedHost = QString::fromStdString(closed.baseUrl());
    closed.stop();
    capturedLog.clear();
    // Restored right after the two requests, so that only their messages are captured and later
    // tests log as usual.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    CurlReceiver receiver;
    const QStringMap params { { "token", "s3cr3t-value" } };
    manager()->getByCurl(params, "api/t", closedHost, InterfaceCommon, &receiver);
    manager()->postByCurl(params, "api/t", closedHost, InterfaceActionStatistic, &receiver);
    qInstallMessageHandler(previous);
    ASSERT_EQ(receiver.events.size(), 2);
    const QString log = capturedLog.join('\n');
    // A non-empty log shows that the failures were logged at all, so the absence checks below
    // prove something.
    EXPECT_FALSE(capturedLog.isEmpty());
    // Searching for a prefix of the parameter value catches a partly logged secret as well.
    for (const QString &secret : { QString("restauth"), QString(kPhpKey), QString(kAppKey), QString("s3cr3t") })
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << " in " << log.toStdString();
}

TEST_F(CurlgateTest, GetObjectIsThePluginInstance)
{
    QPluginLoader loader(QCoreApplication::applicationDirPath() + QStringLiteral("/libcurlgate.so"));
    QObject *instance = loader.instance();
    ASSERT_NE(instance, nullptr);
    // getObject must return the loader's root object itself.
    EXPECT_EQ(qobject_cast<IKsCurlgateManager *>(instance)->getObject(), instance);
    // The metadata fixes the interface id and the class name the plugin is known by.
    EXPECT_EQ(loader.metaData().value("IID").toString(), "Netcore.KsCurlgateManager.Plugin");
    EXPECT_EQ(loader.metaData().value("className").toString(), "KsCurlgateManager");
}
