/*
 * Checks FileLock's exclusive hold on a lock file, its release, and what a holder's death leaves
 * behind. Also checks how NamedObjects maps names into the runtime folder. Each lock test makes
 * its lock file in a fresh temporary directory.
 */
#include "FileLock.h"
#include "NamedObjects.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

TEST(FileLock, OneHolderAtATimeAndAFreedLockIsFree)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lock"));
    FileLock first, second;
    EXPECT_EQ(first.acquire(path, 0), FileLock::Result::Acquired);
    // While first holds the lock, second's attempt, given 30, returns Held and leaves second
    // without the lock.
    EXPECT_EQ(second.acquire(path, 30), FileLock::Result::Held);
    EXPECT_FALSE(second.isHeld());
    first.release();
    EXPECT_EQ(second.acquire(path, 0), FileLock::Result::Acquired);
    // A lock file in a folder that does not exist cannot be made.
    EXPECT_EQ(FileLock().acquire(dir.filePath(QStringLiteral("missing/lock")), 0), FileLock::Result::CannotCreate);
}

TEST(FileLock, AHolderThatDiesLeavesItAbandonedAndFree)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lock"));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileLock lock;
        // The child reports through the pipe whether it got the lock; pause() then keeps it
        // holding the lock until it is killed.
        const char c = lock.acquire(path, 0) == FileLock::Result::Acquired ? '1' : '0';
        if (write(ready[1], &c, 1) != 1)
            _exit(2);
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    FileLock mine;
    EXPECT_EQ(mine.acquire(path, 20), FileLock::Result::Held);
    // SIGKILL gives the child no chance to release the lock, so once the child is reaped the lock
    // must be free anyway.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(mine.acquire(path, 0), FileLock::Result::Acquired);
    close(ready[0]);
    close(ready[1]);
}

TEST(NamedObjects, NamesLiveInTheRuntimeFolder)
{
    QTemporaryDir dir;
    ScopedEnv env("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
    EXPECT_EQ(NamedObjects::pathOf(QStringLiteral("com.zum.x")), dir.path() + QStringLiteral("/com.zum.x"));
    // A name reaching outside the folder with ".." gets an empty path, as does an empty name.
    EXPECT_TRUE(NamedObjects::pathOf(QStringLiteral("../x")).isEmpty()) << "a name never leaves the folder";
    EXPECT_TRUE(NamedObjects::pathOf(QString()).isEmpty());
}
