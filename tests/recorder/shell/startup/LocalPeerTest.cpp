/*
 * Tests KsLocalPeer, which makes the first peer on a socket path the instance and lets later peers
 * on that path send it text messages. Each test builds its peers on a path inside a fresh
 * temporary folder, so no two tests share a socket. Sending blocks until the instance has taken
 * the message. sendAndServe therefore sends from a second thread, while this thread keeps serving
 * inside waitUntil. Messages then arrive through the instance's messageReceived signal.
 */
#include "KsLocalPeer.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A hang guard only.
const int kPeerWaitMs = 10000;

class LocalPeerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path() const { return dir.path() + "/TavoZeb-test.instance"; }

    // Sends from another thread, as a later process would, while this thread serves.
    bool sendAndServe(const KsLocalPeer &sender, const QString &message)
    {
        // -1 means the send is still running, 1 means it succeeded and 0 means it failed. The
        // value is atomic because the client thread writes it while this thread polls it.
        std::atomic<int> result { -1 };
        std::thread client([&] { result = sender.sendMessage(message, kPeerWaitMs) ? 1 : 0; });
        // The client is joined only after the wait. Joining first would block this thread, so the
        // instance could not serve the connection the sender is waiting on.
        const bool finished = waitUntil([&] { return result >= 0; });
        client.join();
        EXPECT_TRUE(finished);
        return result == 1;
    }

    QTemporaryDir dir;
};

TEST_F(LocalPeerTest, TheFirstPeerIsTheInstanceAndReceivesWhatLaterOnesSend)
{
    KsLocalPeer first(path());
    KsLocalPeer second(path());
    // Whether a peer is the instance or a client depends on creation order: the first peer created
    // on a free path becomes the instance.
    EXPECT_FALSE(first.isClient());
    EXPECT_FALSE(first.isClient()); // asking again keeps it the instance
    EXPECT_TRUE(second.isClient());

    QStringList received;
    QObject::connect(&first, &KsLocalPeer::messageReceived, [&](const QString &m) { received << m; });
    // The non-ASCII, JSON-like text checks that a message reaches the instance unchanged, byte for
    // byte.
    const QString message = QString::fromUtf8("{\"file\": \"/home/u/\xe8\xaf\xbe.kswk\"}");
    EXPECT_TRUE(sendAndServe(second, message));
    EXPECT_TRUE(sendAndServe(second, "again"));
    // Delivery is asynchronous, so the test waits for both messages before comparing. The
    // comparison also checks that they arrive in the order sent.
    EXPECT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (QStringList { message, "again" }));
}

TEST_F(LocalPeerTest, TheSocketIsTheUsersOnly)
{
    KsLocalPeer first(path());
    ASSERT_FALSE(first.isClient());
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // 077 masks the group and other permission bits, so zero means only the owner can use the
    // socket.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(LocalPeerTest, WithoutARunningInstanceSendingFails)
{
    KsLocalPeer lone(path());
    // The short 200 ms limit is enough because nothing listens on the path, so the send is
    // expected to fail quickly.
    EXPECT_FALSE(lone.sendMessage("hello", 200));
}

TEST_F(LocalPeerTest, ASocketLeftByACrashedInstanceIsTakenOver)
{
    {
        // A plain file left at the path looks like the socket of an instance that died. The next
        // peer must still become the instance.
        QFile stale(path());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly)); // nobody listens on it, nobody holds the lock
    }
    KsLocalPeer first(path());
    EXPECT_FALSE(first.isClient());
    KsLocalPeer second(path());
    ASSERT_TRUE(second.isClient());
    QStringList received;
    QObject::connect(&first, &KsLocalPeer::messageReceived, [&](const QString &m) { received << m; });
    EXPECT_TRUE(sendAndServe(second, "after crash"));
    EXPECT_TRUE(waitUntil([&] { return received.size() == 1; }));
}

TEST_F(LocalPeerTest, OversizedMessagesAreRefusedOnBothEnds)
{
    KsLocalPeer first(path());
    ASSERT_FALSE(first.isClient());
    KsLocalPeer second(path());
    ASSERT_TRUE(second.isClient());
    int received = 0;
    QObject::connect(&first, &KsLocalPeer::messageReceived, [&](const QString &) { ++received; });

    // One byte past kMaxMessageBytes is the smallest message the sender must refuse.
    EXPECT_FALSE(second.sendMessage(QString(KsLocalPeer::kMaxMessageBytes + 1, 'x'), kPeerWaitMs));

    // A foreign client announcing a huge message is cut off without a delivery.
    std::atomic<bool> closed { false };
    std::thread client([&] {
        QLocalSocket socket;
        socket.connectToServer(path());
        if (!socket.waitForConnected(kPeerWaitMs))
            return;
        // The 4-byte big-endian length header announces 100 MiB, but only 1024 bytes follow. The
        // instance has to drop the connection instead of waiting for the rest.
        uchar header[4];
        qToBigEndian<quint32>(100u * 1024u * 1024u, header);
        socket.write(reinterpret_cast<const char *>(header), 4);
        socket.write(QByteArray(1024, 'y'));
        socket.waitForBytesWritten(kPeerWaitMs);
        socket.waitForDisconnected(kPeerWaitMs);
        // closed becomes true only if the instance hung up within the wait.
        closed = socket.state() == QLocalSocket::UnconnectedState;
    });
    EXPECT_TRUE(waitUntil([&] { return closed.load(); }));
    client.join();
    EXPECT_EQ(received, 0);

    // The instance still serves well-formed messages afterwards.
    EXPECT_TRUE(sendAndServe(second, "fine"));
    // Exactly one delivery means only "fine" got through and the oversized attempts left nothing
    // behind.
    EXPECT_TRUE(waitUntil([&] { return received == 1; }));
}

} // namespace
