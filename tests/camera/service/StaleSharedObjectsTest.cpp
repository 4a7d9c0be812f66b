/*
 * Checks that StaleSharedObjects::removeLeftBehind, given a runtime folder, deletes the shared
 * block, its semaphore and the textures named for this user and session, and reports them by name.
 * The objects are plain 4096-byte files in a temporary folder set as XDG_RUNTIME_DIR, so the test
 * can create them and check what is left. One file is mapped and one held open during removal, to
 * show that removing names leaves existing views readable.
 */
#include "StaleSharedObjects.h"
#include "ScopedEnv.h"
#include "SharedNames.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

bool makeFile(const QString &path)
{
    QFile file(path);
    // True only when the file opens and all 4096 bytes are written; that size matches the mmap
    // length used below.
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, 'x')) == 4096;
}

} // namespace

// Left by a killed instance: every object of this user and session goes, also one that a
// client still maps or holds open (its view stays readable); another session's and a foreign
// name stay.
TEST(StaleSharedObjects, EveryObjectOfThisSessionGoesHeldOrNot)
{
    QTemporaryDir dir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    // substr(1) drops the first character of the returned name, leaving the name the object has as
    // a file in the folder.
    const std::string block = SharedNames::posixName("61.sharedmem").substr(1);
    // A named semaphore's file carries the "sem." prefix in front of its name.
    const std::string semaphore = "sem." + SharedNames::posixName("61.sharedmem.rwlock").substr(1);
    const std::string frame = SharedNames::textureName(7).substr(1);
    const std::string mapped = SharedNames::textureName(8).substr(1);
    const std::string open = SharedNames::textureName(9).substr(1);
    // Same user id but the session field "00000000", so this must survive removal.
    const std::string otherSession = "tusb-" + std::to_string(getuid()) + "-00000000-61.sharedmem";
    const std::string otherSessionFrame = "tusbtex-" + std::to_string(getuid()) + "-00000000-8";
    const std::string foreign = "pulse-shm-1";
    for (const std::string &name : { block, semaphore, frame, mapped, open, otherSession, otherSessionFrame, foreign })
        ASSERT_TRUE(makeFile(dir.filePath(QString::fromStdString(name))));

    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    const int mappedFd = ::open((folder + "/" + mapped).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(mappedFd, 0);
    // The mapping outlives the descriptor, which is closed right after mmap.
    void *view = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, mappedFd, 0);
    ::close(mappedFd);
    ASSERT_NE(view, MAP_FAILED);
    const int openFd = ::open((folder + "/" + open).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(openFd, 0);

    std::vector<std::string> removed = StaleSharedObjects::removeLeftBehind(folder);
    // Both lists are sorted because removeLeftBehind gives no order.
    std::sort(removed.begin(), removed.end());
    std::vector<std::string> expected { block, semaphore, frame, mapped, open };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    for (const std::string &name : expected)
        EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromStdString(name)))) << name;
    for (const std::string &name : { otherSession, otherSessionFrame, foreign })
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromStdString(name)))) << name;
    // The client's view and descriptor still read what was there.
    EXPECT_EQ(static_cast<const char *>(view)[4095], 'x');
    char byte = 0;
    // pread on the still-open descriptor reads the file's first byte although its name is gone.
    EXPECT_EQ(::pread(openFd, &byte, 1, 0), 1);
    EXPECT_EQ(byte, 'x');

    munmap(view, 4096);
    ::close(openFd);
    // With the view unmapped and the descriptor closed, a second pass finds nothing of this
    // session left to remove.
    EXPECT_TRUE(StaleSharedObjects::removeLeftBehind(folder).empty()) << "nothing of ours is left";
}
