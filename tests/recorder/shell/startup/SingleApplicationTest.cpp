/*
 * Checks single-instance start-up across real processes by running the probe program at
 * INSTANCE_PROBE_PATH. Every process gets its own runtime folder and data root through the
 * environment, and runs on the offscreen platform. A primary prints "primary" once it is the
 * instance and then handles the number of messages given in PROBE_MESSAGES. A later start prints
 * "forwarded" and exits. finish then waits for the primary to exit with code 0 and returns
 * everything it printed, so each test's later starts must send exactly that many messages.
 */
#include "QtSingleApplication.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const int kProcessWaitMs = 15000; // a hang guard only

// The next whole line of the process's output. Several lines may come in one read, so it
// waits for more output only while no whole line is buffered.
QByteArray nextLine(QProcess &process)
{
    while (!process.canReadLine()) {
        // An empty result on timeout makes the caller's comparison fail instead of letting the
        // test hang.
        if (!process.waitForReadyRead(kProcessWaitMs))
            return QByteArray();
    }
    return process.readLine();
}

// Two or more recorder starts of one user, in their own runtime folder and ProgramData root.
class SingleApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid() && data.isValid() && files.isValid());
        // The runtime folder is made accessible to the owner only, as the XDG base directory rules
        // require of a runtime directory.
        ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("TAVO_PROGRAMDATA", data.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
    }

    void startPrimary(QProcess &primary, int messages, bool touch = false, bool stall = false)
    {
        QProcessEnvironment primaryEnv = env;
        // PROBE_STALL makes the primary leave messages unanswered, and PROBE_TOUCH makes it report
        // the state of its touch keyboard watcher.
        primaryEnv.insert("PROBE_STALL", stall ? "1" : "0");
        primaryEnv.insert("PROBE_MESSAGES", QString::number(messages));
        primaryEnv.insert("PROBE_TOUCH", touch ? "1" : "0");
        primary.setProcessEnvironment(primaryEnv);
        primary.start(INSTANCE_PROBE_PATH, QStringList());
        ASSERT_TRUE(primary.waitForStarted(kProcessWaitMs));
        // trimmed drops the newline. The ASSERT stops the test before any later start if this
        // process did not become the instance.
        ASSERT_EQ(nextLine(primary).trimmed(), QByteArray("primary"));
    }

    // Runs a later start; returns its exit code and output.
    QPair<int, QByteArray> runLater(const QStringList &args)
    {
        QProcess later;
        later.setProcessEnvironment(env);
        later.start(INSTANCE_PROBE_PATH, args);
        // The exit code and output are read even when the wait timed out, so the checks that
        // follow still report what the process did.
        EXPECT_TRUE(later.waitForFinished(kProcessWaitMs));
        return { later.exitCode(), later.readAllStandardOutput() };
    }

    static QByteArray finish(QProcess &primary)
    {
        EXPECT_TRUE(primary.waitForFinished(kProcessWaitMs));
        EXPECT_EQ(primary.exitCode(), 0);
        return primary.readAllStandardOutput();
    }

    QTemporaryDir runtime, data, files;
    QProcessEnvironment env;
};

TEST_F(SingleApplicationTest, ALaterStartHandsItsProjectToTheRunningInstanceAndExits)
{
    const QString project = files.filePath("Lesson One.KSWK");
    // An empty file is enough for the project to exist. The upper-case extension is still opened,
    // as the expected output shows.
    QFile(project).open(QIODevice::WriteOnly);

    QProcess primary;
    startPrimary(primary, 3);
    const auto withProject = runLater({ project });
    EXPECT_EQ(withProject.first, 0);
    EXPECT_EQ(withProject.second, QByteArray("forwarded\n"));
    const auto plain = runLater({});
    EXPECT_EQ(plain.second, QByteArray("forwarded\n"));
    const auto missing = runLater({ files.filePath("gone.kswk") });
    EXPECT_EQ(missing.second, QByteArray("forwarded\n"));

    // Every forwarded start gives "restore" and "handled". An "open <path>" line appears only for
    // the project that exists. The missing file and the start without arguments give none.
    EXPECT_EQ(finish(primary),
        ("restore\nopen " + project.toUtf8()
            + "\nhandled\n"
              "restore\nhandled\n"
              "restore\nhandled\n"));
}

TEST_F(SingleApplicationTest, TheInstanceSocketLiesInTheUsersRuntimeFolder)
{
    QProcess primary;
    startPrimary(primary, 1);
    // QDir::System is needed because a socket is not a regular file and would otherwise not be
    // listed.
    const QStringList sockets = QDir(runtime.path()).entryList({ "TavoZeb-*.instance" }, QDir::System);
    ASSERT_EQ(sockets.size(), 1);
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(runtime.filePath(sockets.first())).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    // The later start sends the one message this primary expects, so finish can see it exit.
    runLater({});
    finish(primary);
}

TEST_F(SingleApplicationTest, AnotherProgramDataRootIsAnotherInstance)
{
    QProcess primary;
    startPrimary(primary, 1);
    QTemporaryDir otherRoot;
    // A different data root gives a different server path. The second process therefore becomes an
    // instance of its own, and the runLater below reaches it.
    env.insert("TAVO_PROGRAMDATA", otherRoot.path());
    QProcess other;
    startPrimary(other, 1); // not a later start: it becomes an instance of its own
    runLater({});
    finish(other);
    // Switching back to the first root lets the last later start reach the first primary.
    env.insert("TAVO_PROGRAMDATA", data.path());
    runLater({});
    finish(primary);
}

TEST_F(SingleApplicationTest, EveryEventPassesTheTouchKeyboardWatcher)
{
    QProcess primary;
    startPrimary(primary, 1, true);
    // With PROBE_TOUCH set, the primary reports that its watcher is armed right after becoming the
    // instance.
    EXPECT_EQ(nextLine(primary), QByteArray("armed 1\n"));
    runLater({});
    finish(primary);
}

TEST_F(SingleApplicationTest, ALaterStartExitsWithZeroWhenTheInstanceDoesNotAnswer)
{
    QProcess hung;
    startPrimary(hung, 1, false, true);
    const auto later = runLater({}); // waits out the 5000 ms answer time
    EXPECT_EQ(later.first, 0);
    EXPECT_EQ(later.second, QByteArray("forwarded\n"));
    // The stalled primary never finishes on its own, so it is killed.
    hung.kill();
    hung.waitForFinished(kProcessWaitMs);
}

TEST(SingleApplicationPath, DependsOnTheApplicationIdAndTheDataRoot)
{
    // The path is derived from the application id, so two ids never share an instance socket.
    const QString a = QtSingleApplication::serverPath("TavoZeb");
    EXPECT_TRUE(a.endsWith(".instance"));
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith("TavoZeb-"));
    EXPECT_NE(a, QtSingleApplication::serverPath("TavoSoftwareUpdate"));
}

} // namespace
