/*
 * Tests KsIPC peers that share one port. XDG_RUNTIME_DIR points at a fresh temporary directory per
 * test, so the port's socket lands there. The first KsIPC created on the port is expected to be
 * the relay. The tests cover: delivery to every peer, including the sender unless it is quiet; a
 * new relay when the relay goes; texts across processes through the peer program; join notices;
 * the size limit; and refusal of another user. Inbox records each received text in order, and
 * PeerProcess drives the peer program through stdin and its stdout lines.
 */
#include "KsIPC.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every test uses the same port. Tests stay apart because each fixture has its own runtime
// directory.
constexpr int kPort = 23333;
constexpr int kWaitMs = 10000;

// Everything one KsIPC received, in order.
struct Inbox
{
    explicit Inbox(KsIPC *ipc)
    {
        QObject::connect(ipc, &KsIPC::sigRecvInfo, [this](const QString &text) { texts.append(text); });
    }
    bool waitFor(int count) const
    {
        // qWaitFor runs events while it waits, so deliveries queued to this thread arrive during
        // the wait.
        return QTest::qWaitFor([&] { return texts.size() >= count; }, kWaitMs);
    }
    QStringList texts;
};

class KsIpcTest : public ::testing::Test
{
protected:
    // For example, <dir>/tavo-ipc-23333.sock.
    QString socketPath() const { return runtime.path() + QStringLiteral("/tavo-ipc-%1.sock").arg(kPort); }

    // Lets queued deliveries that should not exist show up before counting.
    static void settle() { QTest::qWait(200); }

    QTemporaryDir runtime;
    // Declared after runtime, so the directory exists before the variable is set. The variable is
    // also restored before the directory is removed.
    ScopedEnv env { "XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()) };
};

// A peer program; reads its stdout as lines.
class PeerProcess
{
public:
    explicit PeerProcess(const QStringList &extra = {})
    {
        process.setProgram(QStringLiteral(KSIPC_PEER_PROGRAM));
        process.setArguments(QStringList { QString::number(kPort) } + extra);
        process.start();
    }
    ~PeerProcess()
    {
        // "quit" lets the peer end normally, and closing stdin gives it end of input as a second
        // way out. It is killed only if neither works within kWaitMs.
        if (process.state() != QProcess::NotRunning) {
            process.write("quit\n");
            process.closeWriteChannel();
            if (!process.waitForFinished(kWaitMs))
                process.kill();
        }
    }
    bool waitForLine(const QByteArray &line)
    {
        return QTest::qWaitFor(
            [&] {
                output += process.readAllStandardOutput();
                // Output builds up across calls, so a line split between two reads matches once it
                // is complete. A line seen earlier keeps matching.
                return output.split('\n').contains(line);
            },
            kWaitMs);
    }
    int countLine(const QByteArray &line)
    {
        output += process.readAllStandardOutput();
        return int(output.split('\n').count(line));
    }
    QProcess process;
    QByteArray output;
};

} // namespace

TEST_F(KsIpcTest, EveryPeerInOneProcessGetsEachTextOnceTheSenderToo)
{
    KsIPC a(kPort, false);
    KsIPC b(kPort, false);
    // The true argument makes this peer quiet: as checked below, it hears the others but not its
    // own texts.
    KsIPC quiet(kPort, true);
    Inbox inA(&a), inB(&b), inQuiet(&quiet);

    EXPECT_TRUE(a.isRelay());
    EXPECT_FALSE(b.isRelay());
    EXPECT_EQ(a.port(), kPort);

    EXPECT_EQ(a.sentInfo(QStringLiteral("a1")), 0);
    EXPECT_EQ(b.sentInfo(QStringLiteral("b1")), 0);
    EXPECT_EQ(b.sentInfo(QStringLiteral("b2")), 0);
    EXPECT_EQ(quiet.sentInfo(QString::fromUtf8("静")), 0);

    // a and b each get all four texts, the sender's own included. The quiet peer gets the three it
    // did not send.
    ASSERT_TRUE(inA.waitFor(4));
    ASSERT_TRUE(inB.waitFor(4));
    ASSERT_TRUE(inQuiet.waitFor(3));
    settle();
    // Each sender's texts keep their order; no text arrives twice.
    for (const Inbox *in : { &inA, &inB }) {
        EXPECT_EQ(in->texts.size(), 4);
        EXPECT_TRUE(in->texts.contains(QStringLiteral("a1")));
        EXPECT_TRUE(in->texts.contains(QString::fromUtf8("静")));
        EXPECT_LT(in->texts.indexOf(QStringLiteral("b1")), in->texts.indexOf(QStringLiteral("b2")));
    }
    // The quiet peer hears the others but not itself.
    EXPECT_EQ(inQuiet.texts.size(), 3);
    EXPECT_FALSE(inQuiet.texts.contains(QString::fromUtf8("静")));

    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(socketPath()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // The socket is created readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(KsIpcTest, PeersCarryOnWhenTheRelayGoes)
{
    auto relay = std::make_unique<KsIPC>(kPort, false);
    KsIPC b(kPort, false);
    KsIPC c(kPort, false);
    Inbox inB(&b), inC(&c);
    ASSERT_TRUE(relay->isRelay());

    b.sentInfo(QStringLiteral("before"));
    ASSERT_TRUE(inC.waitFor(1));
    // Destroying the relay leaves b and c to take over the relay role between them.
    relay.reset();

    // The next text is sent at once, while the peers may still be electing.
    c.sentInfo(QStringLiteral("after"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.isRelay() || c.isRelay(); }, kWaitMs));
    ASSERT_TRUE(inB.waitFor(2));
    ASSERT_TRUE(inC.waitFor(2));
    settle();
    EXPECT_EQ(inB.texts, (QStringList { QStringLiteral("before"), QStringLiteral("after") }));
    EXPECT_EQ(inC.texts, (QStringList { QStringLiteral("before"), QStringLiteral("after") }));
    // At most one of the two may end up as the relay.
    EXPECT_FALSE(b.isRelay() && c.isRelay());
}

TEST_F(KsIpcTest, TwoProcessesEachGetEveryText)
{
    KsIPC here(kPort, false);
    Inbox inHere(&here);
    PeerProcess peer;
    ASSERT_TRUE(peer.waitForLine("ready")) << peer.process.errorString().toStdString();
    ASSERT_TRUE(here.isRelay());

    // The peer connects right after "ready": a text may not reach it before that, so resend
    // until one does, then count from there.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Sends again on every poll until one probe reaches the peer. Earlier probes may be
            // lost, but later ones may arrive too, which is why the checks below count only the
            // texts that follow.
            here.sentInfo(QStringLiteral("probe"));
            return peer.waitForLine("recv:probe");
        },
        kWaitMs));
    here.sentInfo(QString::fromUtf8("来自测试"));
    peer.process.write("send:from peer\n");
    ASSERT_TRUE(peer.waitForLine(QString::fromUtf8("recv:来自测试").toUtf8()));
    ASSERT_TRUE(peer.waitForLine("recv:from peer"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return inHere.texts.contains(QStringLiteral("from peer")); }, kWaitMs));
    settle();
    EXPECT_EQ(inHere.texts.count(QStringLiteral("from peer")), 1);
    EXPECT_EQ(peer.countLine("recv:from peer"), 1);
    EXPECT_EQ(peer.countLine(QString::fromUtf8("recv:来自测试").toUtf8()), 1);
}

TEST_F(KsIpcTest, APeerIsToldOfAndCountedOnceItIsThereAndATextThenReachesIt)
{
    KsIPC relay(kPort, false);
    int joined = 0;
    QObject::connect(&relay, &KsIPC::sigPeerJoined, [&] { ++joined; });
    ASSERT_TRUE(relay.isRelay());
    // The relay alone on the port counts no peers.
    EXPECT_FALSE(relay.hasPeers()) << "alone on the port";
    {
        PeerProcess peer;
        ASSERT_TRUE(peer.waitForLine("ready")) << peer.process.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return relay.hasPeers(); }, kWaitMs));
        // Counted means reached: the very first text gets there, no probing needed.
        relay.sentInfo(QStringLiteral("first"));
        ASSERT_TRUE(peer.waitForLine("recv:first"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return joined == 1; }, kWaitMs));
    }
    // When the peer program exits with its scope, the relay drops it from the count.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !relay.hasPeers(); }, kWaitMs)) << "gone with its program";

    // A peer that joins a relay is told of it, and counts the relay.
    KsIPC late(kPort, true);
    int lateJoined = 0;
    QObject::connect(&late, &KsIPC::sigPeerJoined, [&] { ++lateJoined; });
    // A peer that joins an existing relay counts it at once. The relay's sigPeerJoined then fires
    // a second time for this new peer.
    EXPECT_TRUE(late.hasPeers());
    EXPECT_TRUE(QTest::qWaitFor([&] { return lateJoined == 1 && joined == 2; }, kWaitMs));
    settle();
    EXPECT_EQ(lateJoined, 1);
    EXPECT_EQ(joined, 2);
}

TEST_F(KsIpcTest, TextAboveTheLimitIsRefused)
{
    KsIPC ipc(kPort, false);
    Inbox in(&ipc);
    // 16 * 1024 * 1024 + 1 'x' characters encode to as many UTF-8 bytes, one above the limit.
    // sentInfo refuses the text with -1 and nothing is delivered. The small text afterwards shows
    // the channel still works.
    EXPECT_EQ(ipc.sentInfo(QString(16 * 1024 * 1024 + 1, QLatin1Char('x'))), -1);
    EXPECT_EQ(ipc.sentInfo(QStringLiteral("small")), 0);
    ASSERT_TRUE(in.waitFor(1));
    settle();
    EXPECT_EQ(in.texts, QStringList { QStringLiteral("small") });
}

TEST_F(KsIpcTest, PeerOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a peer as another user";
    KsIPC relay(kPort, false);
    Inbox in(&relay);
    ASSERT_TRUE(relay.isRelay());
    // Open the way for the other user, so that only the credential check stands.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(socketPath()).constData(), 0666), 0);

    // The peer drops to uid 65534 and exits with 3 only if the relay closed its connection.
    PeerProcess intruder({ QStringLiteral("--foreign-uid"), QStringLiteral("65534") });
    ASSERT_TRUE(QTest::qWaitFor([&] { return intruder.process.state() == QProcess::NotRunning; }, kWaitMs));
    EXPECT_EQ(intruder.process.exitCode(), 3);
    settle();
    // The intruder's text never reached the relay's inbox.
    EXPECT_TRUE(in.texts.isEmpty());
}
