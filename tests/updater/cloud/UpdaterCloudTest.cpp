/*
 * Drives the updater's REST clients through the facade against a fake cloud server on a local
 * port. It checks the single outcome each reply gives, signatures the server accepts, log lines
 * that leave out secrets, the blocking get, and where host keys are read. SetUp starts the server
 * with the session, app and oyla keys the clients sign with, and writes a version.ini in the
 * program folder that points at it. TearDown stops the server and removes that file. Outcomes
 * records each facade signal as one name, so a test can compare the whole sequence.
 */
#include "ActiveTimers.h"
#include "FailOnConnectWarnings.h"
#include "FakeCloudServer.h"
#include "KsCloudCommmonSyncInterface.h"
#include "KsCloudKeys.h"
#include "KsCloudbase.h"
#include "KsSoftWareUpdate.h"
#include "KsUpdaterClients.h"
#include "LogCapture.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace fakecloud;

namespace {

// The longest wait for any signal or condition in these tests.
const int kWaitMs = 5000;
const char kAppKey[] = "statkey42";

// Every outcome the facade reports, in order.
struct Outcomes
{
    // Each signal becomes one name: finish with its api and reply object, auth, error with api and
    // code, connect, or timeout. Only the finish signal stores a reply; the others store an empty
    // object.
    explicit Outcomes(KsCloudbase &facade)
    {
        QObject::connect(&facade, &KsCloudbase::sglHttpRequestFinish,
            [this](const QString &api, const QJsonObject &reply, const QString &) { add("finish " + api, reply); });
        QObject::connect(&facade, &KsCloudbase::sglHttpAuthenticateError, [this] { add("auth"); });
        QObject::connect(&facade, &KsCloudbase::sglHttpRequestError,
            [this](const QString &api, int code, const QString &) { add(QString("error %1 %2").arg(api).arg(code)); });
        QObject::connect(&facade, &KsCloudbase::sglHttpConnectError, [this] { add("connect"); });
        QObject::connect(&facade, &KsCloudbase::sglhttptimeout, [this] { add("timeout"); });
    }
    void add(const QString &what, const QJsonObject &reply = QJsonObject())
    {
        names << what;
        replies << reply;
    }
    // True once at least count outcomes have arrived, false after kWaitMs.
    bool waitFor(int count)
    {
        return QTest::qWaitFor([&] { return names.size() >= count; }, kWaitMs);
    }

    QStringList names;
    QList<QJsonObject> replies;
};

class UpdaterCloudTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        Keys keys;
        keys.sessionKeys = { { "pcclient", KsCloudKeys::commonKey().toStdString() },
            { "phpclient", KsCloudKeys::phpClientKey().toStdString() } };
        // Project P's app key is the same one written to version.ini below, so the server can
        // check requests signed with it.
        keys.appKeys = { { "P", kAppKey } };
        keys.oylaKey = KsCloudKeys::oylaKey().toStdString();
        m_server = std::make_unique<FakeCloudServer>(keys);
        ASSERT_TRUE(m_server->start());
        writeVersionIni(QString::fromStdString(m_server->baseUrl()));
    }
    void TearDown() override
    {
        m_server->stop();
        QFile::remove(versionIni());
    }
    static QString versionIni() { return QCoreApplication::applicationDirPath() + "/version.ini"; }
    static void writeVersionIni(const QString &host)
    {
        QFile::remove(versionIni());
        QSettings ini(versionIni(), QSettings::IniFormat);
        // No trailing "/" on purpose: the clients add it.
        ini.setValue("versionInformation/cloudHost", host.left(host.size() - 1));
        // cloudRest keeps the base URL as given, slash included.
        ini.setValue("versionInformation/cloudRest", host);
        ini.setValue("versionInformation/projectName", "P");
        ini.setValue("versionInformation/appKey", kAppKey);
    }

    std::unique_ptr<FakeCloudServer> m_server;
};

} // namespace

TEST_F(UpdaterCloudTest, EveryReplyGivesExactlyOneOutcome)
{
    // The silent route is the only case without a setReply; its status 0 in the table marks it.
    Route silent;
    silent.silent = true;
    m_server->setRoute("GET", "/api/silent", silent);
    // A JSON array and an empty object both finish with an empty reply. A 200 body that is neither
    // a JSON object nor an array, such as HTML or null, is an UnknownContentError. A 401 is an
    // authentication error without a code, a 500 is an error with InternalServerError, and no
    // answer at all is a time-out.
    const struct
    {
        const char *api;
        int status;
        const char *body;
        QString outcome;
        QJsonObject reply;
    } cases[] = {
        { "api/object", 200, R"({"a":1})", "finish api/object", QJsonObject { { "a", 1 } } },
        { "api/array", 200, "[1,2]", "finish api/array", QJsonObject() },
        { "api/empty", 200, "{}", "finish api/empty", QJsonObject() },
        { "api/html", 200, "<html>hello</html>", QString("error api/html %1").arg(QNetworkReply::UnknownContentError),
            {} },
        { "api/null", 200, "null", QString("error api/null %1").arg(QNetworkReply::UnknownContentError), {} },
        { "api/refused", 401, "{}", "auth", {} },
        { "api/broken", 500, R"({"a":1})", QString("error api/broken %1").arg(QNetworkReply::InternalServerError), {} },
        { "api/silent", 0, "", "timeout", {} },
    };
    for (const auto &c : cases) {
        if (c.status)
            m_server->setReply("GET", std::string("/") + c.api, c.status, c.body);
        // A fresh facade for each case, so no client or timer carries over between cases.
        KsCloudbase facade;
        KsUpdaterRestClient *client = facade.client(PhpInsideInterface);
        // A short time-out only where no answer comes: an answer slower than it on a busy
        // machine would be reported as a time-out, rightly.
        if (!c.status)
            client->setTimeoutMs(500);
        Outcomes outcomes(facade);
        facade.get({ { "k", "v" } }, c.api, QString(), PhpInsideInterface);
        ASSERT_TRUE(outcomes.waitFor(1)) << c.api;
        // Nothing more follows for the same request: no time-out stays armed for it either.
        EXPECT_TRUE(QTest::qWaitFor([&] { return activeTimers(*client) == 0; }, kWaitMs)) << c.api;
        // 700 ms is longer than the 500 ms time-out, so a late second outcome, such as a time-out
        // after a reply, would show in names.
        QTest::qWait(700);
        EXPECT_EQ(outcomes.names, QStringList { c.outcome }) << c.api;
        EXPECT_EQ(outcomes.replies.value(0), c.reply) << c.api;
    }
}

TEST_F(UpdaterCloudTest, AClosedPortIsARequestError)
{
    QTcpServer probe;
    // Listening on port 0 picks a free port, and closing it leaves nothing behind that port, so
    // the request is refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString host = QString("http://127.0.0.1:%1/").arg(probe.serverPort());
    probe.close();
    KsCloudbase facade;
    Outcomes outcomes(facade);
    facade.get({}, "api/x", host, CommonInterface);
    ASSERT_TRUE(outcomes.waitFor(1));
    EXPECT_EQ(outcomes.names, QStringList { QString("error api/x %1").arg(QNetworkReply::ConnectionRefusedError) });
}

TEST_F(UpdaterCloudTest, NotAccessibleSendsNothingOnceThenTheNextRequestGoes)
{
    m_server->setReply("GET", "/api/list", 200, R"({"a":1})");
    KsCloudbase facade;
    Outcomes outcomes(facade);
    KsUpdaterRestClient *client = facade.client(CommonInterface);
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    client->networkManager()->setNetworkAccessible(QNetworkAccessManager::NotAccessible);
    QT_WARNING_POP
    facade.get({}, "api/list", QString(), CommonInterface);
    EXPECT_EQ(outcomes.names, QStringList { "connect" });
    // The second get goes through, and it is the only request the server sees.
    facade.get({}, "api/list", QString(), CommonInterface);
    ASSERT_TRUE(outcomes.waitFor(2));
    EXPECT_EQ(outcomes.names.last(), "finish api/list");
    EXPECT_EQ(m_server->requests().size(), 1u);
}

TEST_F(UpdaterCloudTest, SignaturesPassTheServersCheck)
{
    Route echo = FakeCloudRouter::echoRoute();
    m_server->setRoute("*", "/api/echo", echo);
    m_server->setRoute("*", "/api/echo/*", echo);
    KsCloudbase facade;
    Outcomes outcomes(facade);
    // Values with ~, a space, and & with = check that each value reaches the server unchanged
    // after encoding and signing.
    const QStringMap params { { "tilde", "a~b" }, { "space", "a b" }, { "amp", "x&y=z" } };
    facade.get(params, "api/echo", QString(), CommonInterface);
    facade.post(params, "api/echo", QString(), PhpInsideInterface);
    facade.get(params, "api/echo", QString(), ActionStatisticInterface);
    facade.get(params, "api/echo", QString(), OylaInterface);
    facade.put(params, "api/echo", "key7", QString(), ActionStatisticInterface);
    // InterfaceType(7) names no client and sends nothing, so six calls give five requests and five
    // outcomes.
    facade.post(params, "api/echo", QString(), InterfaceType(7));
    ASSERT_TRUE(outcomes.waitFor(5));
    const std::vector<RecordedRequest> seen = m_server->requests();
    ASSERT_EQ(seen.size(), 5u);
    for (const RecordedRequest &r : seen) {
        EXPECT_TRUE(r.authOk) << r.method << " " << r.path << " " << r.authScheme;
        EXPECT_EQ(r.field("tilde"), "a~b");
        EXPECT_EQ(r.field("space"), "a b");
        EXPECT_EQ(r.field("amp"), "x&y=z");
        // A GET carries no Content-Type.
        EXPECT_TRUE(r.header("Content-Type").empty() || r.method != "GET");
    }
    // The requests travel side by side: find each by what it carries.
    auto find = [&](auto match) { return std::count_if(seen.begin(), seen.end(), match); };
    // Exactly one GET carries appname P, exactly one request signs with the authcode scheme and an
    // empty dcode field, and the PUT adds its key to the path.
    EXPECT_EQ(find([](const RecordedRequest &r) { return r.method == "GET" && r.field("appname") == "P"; }), 1);
    EXPECT_EQ(find([](const RecordedRequest &r) {
        return r.authScheme == "authcode" && r.has("dcode") && r.field("dcode").empty();
    }),
        1);
    EXPECT_EQ(find([](const RecordedRequest &r) {
        return r.method == "PUT" && r.path == "/api/echo/key7" && r.field("appname") == "P";
    }),
        1);
    EXPECT_TRUE(outcomes.names.contains("finish api/echo"));
    // Still five outcomes after another 200 ms, so no request was reported twice.
    QTest::qWait(200);
    EXPECT_EQ(outcomes.names.size(), 5);
}

// What each client writes about an answer, and never a value of it or the request's signature.
TEST_F(UpdaterCloudTest, EachClientLogsItsOwnLinesForAnAnswer)
{
    m_server->setReply("GET", "/api/answer", 200, R"({"token":"answersecret9"})");
    const QString emitLine = "KsCloudPhpInsideInterface emit sglHttpRequestFinish";
    // Every client logs its status code line. Only the common client logs the reply object line,
    // and only the PHP inside client logs the emit line. None of them logs the token value or the
    // signature scheme names.
    const struct
    {
        InterfaceType type;
        const char *className;
        bool objectLine;
        bool emitLine;
    } cases[] = {
        { CommonInterface, "KsCloudCommmonInterface", true, false },
        { ActionStatisticInterface, "KsCloudActionStatistic", false, false },
        { OylaInterface, "KsCloudOylaInterface", false, false },
        { PhpInsideInterface, "KsCloudPhpInsideInterface", false, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.className);
        KsCloudbase facade;
        Outcomes outcomes(facade);
        LogCapture log;
        facade.get({ { "k", "v" } }, "api/answer", QString(), c.type);
        ASSERT_TRUE(outcomes.waitFor(1));
        ASSERT_EQ(outcomes.names, QStringList { "finish api/answer" });
        EXPECT_TRUE(log.contains(QString("%1::sltFinish statusCode:").arg(c.className))) << log.text().toStdString();
        EXPECT_EQ(log.contains(QString("%1::sltFinish jsonObj:").arg(c.className)), c.objectLine);
        EXPECT_EQ(log.contains(emitLine), c.emitLine);
        EXPECT_FALSE(log.contains("answersecret9"));
        EXPECT_FALSE(log.contains("restauth"));
        EXPECT_FALSE(log.contains("authcode"));
    }
    LogCapture log;
    KsCloudbase facade;
    // The blocking get returns the token, and its own client logs the object line, but without the
    // value.
    EXPECT_EQ(facade.getBySync({}, "api/answer", QString(), CommonInterface).value("token"), "answersecret9");
    EXPECT_TRUE(log.contains("KsCloudCommmonSyncInterface::sltFinish jsonObj:")) << log.text().toStdString();
    EXPECT_FALSE(log.contains("answersecret9"));
}

// The firmware query's GET names its address (without the signed query) and the network's
// state, and says it reports a connect error before it does.
TEST_F(UpdaterCloudTest, TheFirmwareQueryLogsItsAddressTheNetworkStateAndTheConnectError)
{
    m_server->setReply("GET", "/api/firewares/upwarenew", 200, R"({"a":1})");
    const QString host = QString::fromStdString(m_server->baseUrl());
    const QString where = "KsCloudPhpInsideInterface::httpGet";
    for (const bool accessible : { true, false }) {
        SCOPED_TRACE(accessible);
        m_server->clearRequests();
        KsCloudPhpInsideInterface client;
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        client.networkManager()->setNetworkAccessible(
            accessible ? QNetworkAccessManager::Accessible : QNetworkAccessManager::NotAccessible);
        QT_WARNING_POP
        LogCapture log;
        // Stays -1 if the connect error never fires. Otherwise it is 1 or 0, telling whether the
        // emit line had already been logged when the signal arrived.
        int emitLineBeforeSignal = -1;
        QObject::connect(&client, &KsUpdaterRestClient::sglHttpConnectError,
            [&] { emitLineBeforeSignal = log.contains(where + "\" emit sglHttpConnectError") ? 1 : 0; });
        QSignalSpy finished(&client, &KsUpdaterRestClient::sglHttpRequestFinish);
        // httpGet returns the URL it built, signed query included; the log must name that URL
        // without the query.
        const QString url = client.httpGet({ { "k", "v" } }, "api/firewares/upwarenew", host);

        const QStringList lines = log.lines();
        const QString address = QUrl(url).toString(QUrl::RemoveQuery);
        const auto indexOf = [&](const QString &part) {
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i].contains(where) && lines[i].contains(part))
                    return i;
            return -1;
        };
        // The network state line must come right after the address line.
        const int urlLine = indexOf("geturl \"" + address + "\"");
        const int stateLine = indexOf(accessible ? "QNetworkAccessManager::Accessible" : "NotAccessible");
        ASSERT_GE(urlLine, 0) << log.text().toStdString();
        EXPECT_EQ(stateLine, urlLine + 1) << log.text().toStdString();
        EXPECT_FALSE(log.contains("restauth")) << "the signature stays out of the log";
        EXPECT_FALSE(log.contains("sessionkey"));
        // An accessible network sends one request and finishes without a connect error. A network
        // that is not accessible sends nothing and logs the emit line before the signal.
        if (accessible) {
            EXPECT_TRUE(finished.wait(kWaitMs));
            EXPECT_EQ(emitLineBeforeSignal, -1);
            EXPECT_EQ(m_server->requests().size(), 1u);
        } else {
            EXPECT_EQ(emitLineBeforeSignal, 1) << log.text().toStdString();
            EXPECT_EQ(m_server->requests().size(), 0u);
        }
    }
}

TEST_F(UpdaterCloudTest, BlockingGetReturnsTheObjectOrNothing)
{
    m_server->setReply("GET", "/api/sync", 200, R"({"b":2})");
    KsCloudbase facade;
    EXPECT_EQ(facade.getBySync({}, "api/sync", QString(), CommonInterface), (QJsonObject { { "b", 2 } }));
    // A route the server doesn't have gives an empty object, and so does InterfaceType(9), which
    // names no client.
    EXPECT_TRUE(facade.getBySync({}, "api/missing", QString(), CommonInterface).isEmpty());
    EXPECT_TRUE(facade.getBySync({}, "api/sync", QString(), InterfaceType(9)).isEmpty());
}

TEST_F(UpdaterCloudTest, HostKeysAreReadExactlyFromTheProgramFolder)
{
    // Key names are matched exactly: with only cloudhost in lower case, the common client ends up
    // with an empty host, while cloudRest is read as written.
    QFile::remove(versionIni());
    {
        QSettings ini(versionIni(), QSettings::IniFormat);
        ini.setValue("versionInformation/cloudhost", "http://127.0.0.1:1/");
        ini.setValue("versionInformation/cloudRest", "http://127.0.0.1:2/x/");
        ini.setValue("versionInformation/appName", "App");
    }
    // workDir points at a folder that doesn't exist while both clients are built, so their hosts
    // can only come from the program folder's version.ini. It is cleared again before the checks.
    QCoreApplication::instance()->setProperty("workDir", "/nonexistent");
    KsCloudCommmonInterface common;
    KsCloudActionStatistic statistic;
    QCoreApplication::instance()->setProperty("workDir", QVariant());
    EXPECT_EQ(common.host(), QString());
    EXPECT_EQ(statistic.host(), "http://127.0.0.1:2/x/");
}

// The network centre core built into the updater sends its version check through these clients:
// the "~" travels as it is (the plug-in's clients encode it) and a 200 that is not JSON is an
// error (the plug-in's clients report nothing for it).
TEST_F(UpdaterCloudTest, TheVersionCheckGoesThroughTheUpdatersOwnClients)
{
    const std::string api = "/api/firewares/upwarenew";
    // The product model holds a ~ that must arrive unencoded; the query check below looks for it.
    const QJsonObject info { { "host", QString::fromStdString(m_server->baseUrl()) }, { "productmodel", "TZ~100" },
        { "buildversion", "2.3.4" } };
    // A JSON reply gives one result and no error; an HTML page with status 200 gives one HTTP
    // error and no result.
    const struct
    {
        const char *body;
        int results;
        int errors;
    } cases[] = { { R"({"success":true})", 1, 0 }, { "<html>maintenance</html>", 0, 1 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        m_server->clearRequests();
        m_server->setReply("GET", api, 200, c.body);
        KsSoftWareUpdate update;
        QSignalSpy result(&update, &KsSoftWareUpdate::sigVersionCheckResult);
        QSignalSpy error(&update, &KsSoftWareUpdate::sigHttpError);
        update.sltCheckSoftwareVersion(info);
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.count() + error.count() > 0; }, kWaitMs));
        // Another 200 ms, so that a second signal for the same reply would be counted.
        QTest::qWait(200);
        EXPECT_EQ(result.count(), c.results);
        EXPECT_EQ(error.count(), c.errors);
        const std::vector<RecordedRequest> seen = m_server->requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].path, api);
        EXPECT_NE(seen[0].query.find("productmodel=TZ~100"), std::string::npos) << seen[0].query;
        // The request is signed with the phpclient session key and passes the server's check.
        EXPECT_EQ(seen[0].field("sessionkey"), "phpclient");
        EXPECT_TRUE(seen[0].authOk);
    }
}
