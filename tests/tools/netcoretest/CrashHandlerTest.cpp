#include "ApplicationCrashHandler.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The child installs the handler in its working folder and faults there.
void crashIn(const QString &folder, int sig)
{
    if (::chdir(QFile::encodeName(folder).constData()) != 0)
        _exit(3);
    installApplicationCrashHandler();
    ::raise(sig);
    _exit(4); // not reached: the signal ends the process
}

// The death tests' child runs the test again from its start: it takes the parent's folder from
// the environment instead of making one of its own.
class CrashHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (qEnvironmentVariableIsSet(kFolderVariable)) {
            folder = qEnvironmentVariable(kFolderVariable);
        } else {
            folder = work.path();
            qputenv(kFolderVariable, QFile::encodeName(folder));
        }
    }
    void TearDown() override { qunsetenv(kFolderVariable); }
    static constexpr const char *kFolderVariable = "NETCORETEST_CRASH_FOLDER";
    QTemporaryDir work;
    QString folder;
};

TEST_F(CrashHandlerTest, WritesTheLineAndADumpNamedAfterTheCrashTimeUnderTheWorkingFolder)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    for (int sig : { SIGSEGV, SIGFPE }) {
        SCOPED_TRACE(sig);
        const std::string line = "ApplicationCrashHandler errCode: " + QString::number(sig, 16).toStdString()
            + " errAddr: 0 errFlag: [0-9a-f]+ errPara: 0";
        EXPECT_EXIT(crashIn(folder, sig), ::testing::KilledBySignal(sig), line);
    }
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    const QDir dumps(folder + "/dmp");
    const QStringList names = dumps.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty()) << "the missing folder is made and the dump written";
    for (const QString &name : names) {
        const QDateTime at = QDateTime::fromString(name, "yyyy_MM_dd_hh_mm_ss'.dmp'");
        ASSERT_TRUE(at.isValid()) << name.toStdString();
        EXPECT_TRUE(at >= before.addMSecs(-before.time().msec()) && at <= after) << name.toStdString();
        struct stat info
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(dumps.filePath(name)).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

TEST_F(CrashHandlerTest, SaysSoWhenNoDumpCanBeMade)
{
    QFile blocker(folder + "/dmp"); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EXIT(crashIn(folder, SIGSEGV), ::testing::KilledBySignal(SIGSEGV),
        "errPara: 0\nApplicationCrashHandler hDumpFile == null");
    EXPECT_EQ(QFileInfo(folder + "/dmp").size(), 0);
}

} // namespace
