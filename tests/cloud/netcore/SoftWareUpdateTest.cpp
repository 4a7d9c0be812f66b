/*
 * Tests the software-update check against the fake cloud server. The fixture stores the PHP-inside
 * key in the moved machine-wide settings, starts a server that accepts that key and builds a fresh
 * checker. check() runs sltCheckSoftwareVersion once, waits for any of the four outcome signals
 * plus a quiet period, and counts what came, so each test can require exactly one outcome per
 * check. The cases cover the signed request and its reply, each kind of failure, destroying the
 * checker while it waits, and requests without a usable host.
 */
#include "FakeCloudServer.h"
#include "KsSoftWareUpdate.h"
#include "NetcoreFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTest>

#include <memory>

namespace {

const char *const kPhpKey = "0a1b2c3d4e5f";
const char *const kApi = "/api/firewares/upwarenew";

class SoftWareUpdateTest : public NetcoreFixture
{
protected:
    void SetUp() override
    {
        NetcoreFixture::SetUp();
        {
            // The inner scope destroys this QSettings, which writes the key, before the checker is
            // built.
            QSettings keys(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "CloudKeys");
            keys.setValue("phpClientKey", kPhpKey);
        }
        fakecloud::Keys keys;
        keys.sessionKeys["phpclient"] = kPhpKey;
        fakecloud::Options options;
        options.logRequests = false;
        m_server = std::make_unique<fakecloud::FakeCloudServer>(keys, options);
        ASSERT_TRUE(m_server->start());
        m_update = std::make_unique<KsSoftWareUpdate>();
    }

    void TearDown() override
    {
        // The checker is destroyed first, so any running request ends before its server stops.
        m_update.reset();
        m_server->stop();
        NetcoreFixture::TearDown();
    }

    QJsonObject request(const QJsonValue &host) const
    {
        // host is a QJsonValue so that tests can pass an empty string, a number or nothing at all.
        return QJsonObject { { "host", host }, { "productmodel", "TZ-100" }, { "buildversion", "2.3.4" } };
    }
    QString host() const { return QString::fromStdString(m_server->baseUrl()); }

    // Runs one check and waits for its first outcome; then makes sure no second one follows.
    struct Outcome
    {
        int results = 0;
        int authErrors = 0;
        int httpErrors = 0;
        int errors = 0;
        QJsonObject reply;
        int total() const { return results + authErrors + httpErrors + errors; }
    };
    Outcome check(const QJsonObject &info)
    {
        QSignalSpy result(m_update.get(), &KsSoftWareUpdate::sigVersionCheckResult);
        QSignalSpy auth(m_update.get(), &KsSoftWareUpdate::sigHttpAuthenticateError);
        QSignalSpy http(m_update.get(), &KsSoftWareUpdate::sigHttpError);
        QSignalSpy error(m_update.get(), &KsSoftWareUpdate::signalError);
        m_update->sltCheckSoftwareVersion(info);
        const auto total = [&] { return result.count() + auth.count() + http.count() + error.count(); };
        // Waits up to 10 s for the first outcome, then kQuietMs more to catch any second one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return total() > 0; }, 10000));
        QTest::qWait(kQuietMs);
        Outcome outcome { result.count(), auth.count(), http.count(), error.count(), QJsonObject() };
        if (!result.isEmpty())
            outcome.reply = result[0][0].toJsonObject();
        if (!error.isEmpty()) {
            // signalError, when it is emitted, must carry ErrorInfoNoHost.
            EXPECT_EQ(error[0][0].value<ErrorInfo>(), ErrorInfoNoHost);
        }
        return outcome;
    }

    std::unique_ptr<fakecloud::FakeCloudServer> m_server;
    std::unique_ptr<KsSoftWareUpdate> m_update;
};

TEST_F(SoftWareUpdateTest, SignedRequestAndItsReplyMemberForMember)
{
    const QJsonObject data { { "firewareurl", "http://127.0.0.1/pkg/TavoZeb_2.4.0.exe" }, { "firewarename", "TavoZeb" },
        { "version", "2.4.0" }, { "reference", QJsonArray { 1, "two" } } };
    const QJsonObject answer { { "success", true }, { "data", data } };
    m_server->setReply("GET", kApi, 200, QJsonDocument(answer).toJson().constData());

    const Outcome first = check(request(host()));
    EXPECT_EQ(first.total(), 1);
    // The server's answer must come back whole, including the extra members and the mixed array.
    EXPECT_EQ(first.reply, answer);
    const std::vector<fakecloud::RecordedRequest> seen = m_server->requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, kApi);
    EXPECT_EQ(seen[0].field("productmodel"), "TZ-100");
    EXPECT_EQ(seen[0].field("buildversion"), "2.3.4");
    EXPECT_EQ(seen[0].field("sessionkey"), "phpclient");
    EXPECT_TRUE(seen[0].authOk);

    // The worker ended its run: a second check is sent and answered too.
    const Outcome second = check(request(host()));
    EXPECT_EQ(second.total(), 1);
    EXPECT_EQ(second.reply, answer);
    EXPECT_EQ(m_server->requests().size(), 2u);
}

TEST_F(SoftWareUpdateTest, EveryFailureEndsInOneSignal)
{
    fakecloud::Route silent;
    silent.silent = true;
    const struct
    {
        const char *name;
        int status; // 0: no route of its own
        const char *body;
        bool authError;
    } cases[] = {
        { "unauthorised", 401, "{}", true },
        { "server error", 500, "{\"success\":false}", false },
        { "html", 200, "<html><body>gateway</body></html>", false },
        { "time-out", 0, "", false },
    };
    for (const auto &c : cases) {
        // A short time-out only where no answer comes: a slow answer must not meet it.
        m_update->setRequestTimeoutMs(c.status ? 30000 : 2000);
        if (c.status)
            m_server->setReply("GET", kApi, c.status, c.body);
        else
            m_server->setRoute("GET", kApi, silent);
        const Outcome outcome = check(request(host()));
        EXPECT_EQ(outcome.total(), 1) << c.name;
        EXPECT_EQ(outcome.authErrors, c.authError ? 1 : 0) << c.name;
        // Every failure except 401 ends as an HTTP error, including non-JSON text with status 200
        // and a time-out.
        EXPECT_EQ(outcome.httpErrors, c.authError ? 0 : 1) << c.name;
    }

    // A port with no listener also ends in one HTTP error.
    const Outcome closed = check(request(QString("http://127.0.0.1:%1/").arg(closedPort())));
    EXPECT_EQ(closed.total(), 1);
    EXPECT_EQ(closed.httpErrors, 1);
}

TEST_F(SoftWareUpdateTest, DestroyingTheCheckEndsAWaitingRequest)
{
    fakecloud::Route silent;
    silent.silent = true;
    m_server->setRoute("GET", kApi, silent);
    // Far beyond the test's own time limit: only an early end lets the test finish.
    m_update->setRequestTimeoutMs(3600000);
    QSignalSpy http(m_update.get(), &KsSoftWareUpdate::sigHttpError);
    m_update->sltCheckSoftwareVersion(request(host()));
    // Waits until the server holds the request, so the reset below hits a check that is still in
    // progress.
    ASSERT_TRUE(m_server->waitForRequests(1, 10000));
    m_update.reset();
    // Destroying the checker while it waits must emit no HTTP error.
    EXPECT_EQ(http.count(), 0);
}

TEST_F(SoftWareUpdateTest, NoHostMeansNothingIsSent)
{
    // An empty string, a number and an absent host each give signalError, and no request reaches
    // the server.
    for (const QJsonValue &host : { QJsonValue(""), QJsonValue(8080), QJsonValue() }) {
        const Outcome outcome = check(host.isUndefined() ? QJsonObject { { "productmodel", "x" } } : request(host));
        EXPECT_EQ(outcome.errors, 1);
        EXPECT_EQ(outcome.total(), 1);
    }
    EXPECT_TRUE(m_server->requests().empty());
}

} // namespace
