/*
 * Tests KsSpanlinkManager's one-off network checks against a fake ping program that the fixture
 * installs from a shell body given per case. Each check is read back from the answer signal, which
 * carries an online flag and the caller's label. The fixture writes the arguments the script saw
 * to "<name>.args" and its process id to "<name>.pid", and the tests read these files back.
 * kHeader, replies and summary build echo lines that imitate ping output, so the count of replies
 * and the loss line can vary per case. Further tests cover the output parser on its own, the time
 * limit, teardown of a running ping, the host check, queued checks, the openUrl way and the TCP
 * check.
 */
#include "FakeCloudServer.h"
#include "KsNetcoreSettings.h"
#include "KsSpanlinkManager.h"
#include "NetWorkMonitorThreadByPing.h"
#include "NetcoreFixture.h"

#include <QTcpServer>
#include <QTest>

#include <memory>

#include <signal.h>

#include <cerrno>

namespace {

// The opening line ping prints; alone it carries no reply, so it never makes a check succeed.
const QByteArray kHeader = "echo 'PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.'\n";

// Builds count reply lines numbered from icmp_seq 1; a count of 0 gives an empty body, as the
// "none" case uses.
QByteArray replies(int count)
{
    QByteArray lines;
    for (int i = 1; i <= count; ++i)
        lines += "echo '64 bytes from 127.0.0.1: icmp_seq=" + QByteArray::number(i) + " ttl=64 time=0.041 ms'\n";
    return lines;
}

QByteArray summary(int received)
{
    // Assumes four packets sent, as the "-c 4" argument asks: received 1 gives (4 - 1) * 25 = 75%
    // loss.
    const int loss = (4 - received) * 25;
    return "echo ''\necho '--- 127.0.0.1 ping statistics ---'\necho '4 packets transmitted, "
        + QByteArray::number(received) + " received, " + QByteArray::number(loss) + "% packet loss, time 3004ms'\n";
}

class SpanlinkCheckTest : public NetcoreFixture
{
protected:
    // One check through the monitor; its one answer.
    QList<QVariant> checkOnce(const QString &label, const QString &way)
    {
        // The spy exists before the call so an answer emitted synchronously inside checkNetWork is
        // still caught.
        QSignalSpy results(&m_monitor, &KsSpanlinkManager::sglResultNetWorkCheck);
        m_monitor.checkNetWork(label, way);
        EXPECT_TRUE(waitForCount(results, 1));
        // Returns an empty list when no answer came, so the caller's size check fails instead of
        // takeFirst running on an empty spy.
        return results.isEmpty() ? QList<QVariant>() : results.takeFirst();
    }

    KsSpanlinkManager m_monitor;
};

TEST_F(SpanlinkCheckTest, PingAnswersFromTheScriptOutput)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        bool online;
    };
    // One reply is enough to be online ("some"), no reply is offline ("none"), and a script that
    // prints nothing and exits 1 is also offline.
    const Case cases[] = {
        { "all", kHeader + replies(4) + summary(4), true },
        { "some", kHeader + replies(1) + summary(1), true },
        { "none", kHeader + summary(0), false },
        { "silent", "exit 1", false },
    };
    for (const Case &c : cases) {
        // Each case has its own script name, so its .args file can't be mixed up with another
        // case's.
        usePingScript(c.name, c.body);
        const QList<QVariant> answer = checkOnce(c.name, "ping");
        ASSERT_EQ(answer.size(), 2) << c.name;
        EXPECT_EQ(answer[0].toBool(), c.online) << c.name;
        EXPECT_EQ(answer[1].toString(), QString(c.name));
        // "-c 4" asks for four probes, "-W 2" is the per-reply wait, and "--" ends the options so
        // the host can never be read as a flag.
        EXPECT_EQ(readText(QString(c.name) + ".args"), "-c 4 -W 2 -- 127.0.0.1") << c.name;
    }
}

TEST_F(SpanlinkCheckTest, OutputReadingAcceptsAnyEchoReply)
{
    const struct
    {
        const char *output;
        bool online;
    } cases[] = {
        { "64 bytes from h: icmp_seq=1 ttl=64\n4 packets transmitted, 2 received, 50% packet loss", true },
        { "Reply from 1.2.3.4: bytes=32 time=1ms TTL=52\nPackets: Sent = 4, Received = 3, Lost = 1 (25% loss)", true },
        { "64 bytes from h: icmp_seq=1 ttl=64", true },
        { "From 10.0.0.1 icmp_seq=1 Destination Host Unreachable\n4 packets transmitted, 0 received", false },
        { "ping: unknown host", false },
        { "", false },
    };
    // Both reply formats shown count as online; an unreachable report from a router with 0
    // received, an error line and empty text do not.
    for (const auto &c : cases)
        EXPECT_EQ(NetWorkMonitorThreadByPing::isOnlineOutput(QString::fromLatin1(c.output)), c.online) << c.output;
}

TEST_F(SpanlinkCheckTest, APingThatNeverEndsIsEndedAfterItsWait)
{
    // The ping gets one second before the monitor gives up on it.
    setSetting("pingWaitMs", 1000);
    // The script prints one reply and then exec replaces the shell with sleep under the same pid,
    // so the pid file names the process that has to be ended.
    usePingScript("hang", kHeader + replies(1) + "exec sleep 60");
    const QList<QVariant> answer = checkOnce("hang", "ping");
    ASSERT_EQ(answer.size(), 2);
    // The reply printed before the wait ran out does not count: a ping that had to be ended
    // answers offline.
    EXPECT_FALSE(answer[0].toBool());
    const pid_t pid = readText("hang.pid").toInt();
    ASSERT_GT(pid, 0);
    // kill with signal 0 only tests whether the process exists; -1 with ESRCH means it is gone,
    // not merely that a signal was refused.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(SpanlinkCheckTest, DestroyingTheMonitorEndsARunningPing)
{
    // Far beyond the test's own time limit: only an early end lets the test finish.
    setSetting("pingWaitMs", 3600000);
    usePingScript("endless", kHeader + "exec sleep 3600");
    // A monitor of its own, so the test decides when it is destroyed.
    auto monitor = std::make_unique<KsSpanlinkManager>();
    monitor->checkNetWork("gone", "ping");
    // The pid file shows that the fake ping has started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readText("endless.pid").toInt() > 0; }, 10000));
    const pid_t pid = readText("endless.pid").toInt();
    // The child may still be a shell: wait until it has become the sleeper.
    QTest::qWait(100);
    // Destroying the monitor has to end the child; otherwise the sleep would outlive the test.
    monitor.reset();
    EXPECT_EQ(::kill(pid, 0), -1);
}

TEST_F(SpanlinkCheckTest, OnlyAHostNameOrAddressReachesThePingProgram)
{
    usePingScript("guard", kHeader + replies(4) + summary(4));
    // These are refused: an option-like leading dash, a command separator, a space, a path and the
    // empty string.
    const char *const refused[] = { "-f", "127.0.0.1; touch x", "a b", "host/../x", "" };
    for (const char *host : refused) {
        EXPECT_FALSE(KsNetcoreSettings::isValidProbeHost(QString::fromLatin1(host))) << host;
        setSetting("probeHost", host);
        // value(0) reads as false when no answer came as well, but checkOnce has already flagged a
        // missing answer.
        EXPECT_FALSE(checkOnce("x", "ping").value(0).toBool()) << host;
    }
    // No refused host ever started the script, so the check fails before any process is run.
    EXPECT_TRUE(readText("guard.args").isEmpty());
    for (const char *host : { "localhost", "www.pendra.com", "::1", "10.1.2.3" })
        EXPECT_TRUE(KsNetcoreSettings::isValidProbeHost(QString::fromLatin1(host))) << host;
}

TEST_F(SpanlinkCheckTest, ASecondCheckWaitsForTheFirstAndKeepsItsLabel)
{
    // The 0.3 s sleep keeps the first check running while the second is requested.
    usePingScript("slow", "sleep 0.3\n" + kHeader + replies(4) + summary(4));
    QSignalSpy results(&m_monitor, &KsSpanlinkManager::sglResultNetWorkCheck);
    m_monitor.checkNetWork("first", "ping");
    m_monitor.checkNetWork("second", "ping");
    ASSERT_TRUE(waitForCount(results, 2));
    // The answers come in request order, each with its own label, not the label of the check that
    // was running.
    EXPECT_EQ(results[0], (QList<QVariant> { true, QString("first") }));
    EXPECT_EQ(results[1], (QList<QVariant> { true, QString("second") }));
}

TEST_F(SpanlinkCheckTest, OpenUrlTriesTheSitesInTurn)
{
    fakecloud::Options options;
    options.logRequests = false;
    fakecloud::FakeCloudServer site(fakecloud::Keys(), options);
    ASSERT_TRUE(site.start());
    // Listed first, the closed port makes the check move on to the next site.
    const QString closed = QString("http://127.0.0.1:%1/").arg(closedPort());
    const QString open = QString::fromStdString(site.baseUrl());
    usePingScript("notused", kHeader + replies(4) + summary(4));

    setSetting("openUrlSites", QStringList { closed, open });
    EXPECT_EQ(checkOnce("ClickedLoginButton", "openUrl"), (QList<QVariant> { true, QString("ClickedLoginButton") }));
    // The open site was really contacted, so the true answer came from it.
    EXPECT_TRUE(site.waitForRequests(1, 5000));

    setSetting("openUrlSites", QStringList { closed, closed });
    EXPECT_EQ(checkOnce("ClickedLoginButton", "openUrl"), (QList<QVariant> { false, QString("ClickedLoginButton") }));
    // With every site failing the answer is false, and openUrl does not fall back to ping.
    EXPECT_TRUE(readText("notused.args").isEmpty());

    // The way is compared with case: anything else pings.
    EXPECT_EQ(checkOnce("ClickedLoginButton", "OPENURL"), (QList<QVariant> { true, QString("ClickedLoginButton") }));
    // The upper-case way ran the ping script with its usual arguments.
    EXPECT_EQ(readText("notused.args"), "-c 4 -W 2 -- 127.0.0.1");
}

TEST_F(SpanlinkCheckTest, TcpCheckConnectsToTheProbePort)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    setSetting("probeHost", "127.0.0.1");
    setSetting("probePort", server.serverPort());
    // The call is synchronous and reads probeHost and probePort when it runs, so changing the port
    // between calls changes the result.
    EXPECT_TRUE(m_monitor.checkNetWorkByTcp(3000));
    setSetting("probePort", closedPort());
    EXPECT_FALSE(m_monitor.checkNetWorkByTcp(3000));
}

} // namespace
