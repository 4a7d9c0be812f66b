/*
 * Checks TavoProcess: a test object can stand in for the system one and the real one comes back,
 * arguments reach a started program unchanged, and processes are found by exact name in a
 * directory laid out like /proc. The last check reads the process list for real.
 */
#include "TavoProcess.h"
#include "TavoSystemProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Records each start as one line and says yes to every other call, without doing anything.
class RecordingProcess : public TavoProcess
{
public:
    bool startDetached(const QString &program, const QStringList &args, const QString &) override
    {
        started.append(program + ' ' + args.join(' '));
        return true;
    }
    bool openUrl(const QUrl &) override { return true; }
    bool showInFileManager(const QString &) override { return true; }
    QList<qint64> findProcesses(const QString &) override { return {}; }
    QStringList started;
};

// Makes root/pid/comm, the shape the search reads.
void writeComm(const QString &root, const QString &pid, const QByteArray &comm)
{
    QDir().mkpath(root + "/" + pid);
    QFile file(root + "/" + pid + "/comm");
    file.open(QIODevice::WriteOnly);
    file.write(comm);
}

} // namespace

TEST(TavoProcess, TestsCanStandInForTheSystem)
{
    TavoProcess *real = TavoProcess::instance();
    RecordingProcess fake;
    TavoProcess::setInstance(&fake);
    EXPECT_EQ(TavoProcess::instance(), &fake);
    TavoProcess::instance()->startDetached("prog", { "a b", "c" });
    EXPECT_EQ(fake.started, QStringList { "prog a b c" });
    // Passing nullptr puts the system instance back.
    TavoProcess::setInstance(nullptr);
    EXPECT_EQ(TavoProcess::instance(), real);
}

TEST(TavoProcess, ArgumentsReachTheProgramUntouchedByAnyShell)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.txt");
    // The text holds command substitution, a separator and both kinds of quotes; if any shell
    // parsed it as an argument, the pwned file would appear.
    const QString tricky = "$(touch " + dir.filePath("pwned") + "); 'quoted' \"double\"";
    // Written beside and renamed: the file is there only with all of its text.
    ASSERT_TRUE(TavoProcess::instance()->startDetached(
        "/bin/sh", { "-c", "printf %s \"$1\" > \"$2.part\" && mv \"$2.part\" \"$2\"", "sh", tricky, out }));
    // Waits up to 1000 × 10 ms, 10 s, for the detached program.
    for (int i = 0; i < 1000 && !QFile::exists(out); ++i)
        QThread::msleep(10);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), tricky);
    EXPECT_FALSE(QFile::exists(dir.filePath("pwned")));
    EXPECT_FALSE(TavoProcess::instance()->startDetached("/no/such/program", {}));
}

TEST(TavoProcess, ProcessesAreFoundByExactProgramName)
{
    QTemporaryDir proc;
    // TavoZebEdit shares the prefix but is not an exact match, and self is not a number, so only 7
    // and 12 count.
    writeComm(proc.path(), "12", "TavoZeb\n");
    writeComm(proc.path(), "40", "TavoZebEdit\n");
    writeComm(proc.path(), "7", "TavoZeb\n");
    writeComm(proc.path(), "self", "TavoZeb\n");
    QList<qint64> ids = TavoSystemProcess::findProcessesIn(proc.path(), "TavoZeb");
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<qint64> { 7, 12 }));

    // Linux keeps at most 15 characters of a program name in comm, hence left(15).
    const QString me = QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15);
    EXPECT_TRUE(TavoProcess::instance()->findProcesses(me).contains(QCoreApplication::applicationPid()));
}
