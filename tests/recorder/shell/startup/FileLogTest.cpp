/*
 * Checks the logger that writes each Qt message as one line into a file named for the minute of
 * its timestamp. The fixture points the log folder at a temporary directory, and a test can swap
 * the clock for a fixed one. Both are static settings of KsFileLog, so TearDown puts back the
 * default clock and folder. Messages go straight into fileMessageHandler with a made-up context,
 * so nothing depends on which handler Qt has installed.
 */
#include "KsFileLog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

class FileLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The logger must create the missing parent folders before its first write.
        folder = dir.path() + "/deep/Log"; // parents missing on purpose
        KsFileLog::setLogFolder(folder);
    }
    void TearDown() override
    {
        KsFileLog::setClock({});
        KsFileLog::setLogFolder(KsFileLog::defaultLogFolder());
    }
    static void log(const QString &text, int line = 42)
    {
        // The context supplies the file and line that end each logged line as "(file line)".
        const QMessageLogContext context("src/KsThing.cpp", line, "void KsThing::run()", "default");
        fileMessageHandler(QtDebugMsg, context, text);
    }
    QByteArray read(const QString &name) const
    {
        QFile file(folder + '/' + name);
        // A missing file reads as an empty array, so a comparison fails instead of stopping the
        // test.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString folder;
};

TEST_F(FileLogTest, WritesOneLinePerMessageIntoTheFileOfItsMinute)
{
    // 10:15:59.900 and 10:16:00.005 fall in different minutes, so they land in log_03-04_1015.log
    // and log_03-04_1016.log. Milliseconds print as three digits (5 becomes 005), and each line
    // ends in \r\n. The non-ASCII message must come back as the same UTF-8 bytes.
    QDateTime now(QDate(2026, 3, 4), QTime(10, 15, 59, 900));
    KsFileLog::setClock([&now] { return now; });
    log("KsThing::run first");
    log(QString::fromUtf8("KsThing::run \xe5\xbd\x95\xe5\x88\xb6"), 7);
    now = QDateTime(QDate(2026, 3, 4), QTime(10, 16, 0, 5));
    log("KsThing::run next minute");

    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList { "log_03-04_1015.log", "log_03-04_1016.log" }));
    EXPECT_EQ(read("log_03-04_1015.log"),
        QByteArray("[10:15:59 900] \"KsThing::run first\" (src/KsThing.cpp 42)\r\n"
                   "[10:15:59 900] \"KsThing::run \xe5\xbd\x95\xe5\x88\xb6\" (src/KsThing.cpp 7)\r\n"));
    EXPECT_EQ(
        read("log_03-04_1016.log"), QByteArray("[10:16:00 005] \"KsThing::run next minute\" (src/KsThing.cpp 42)\r\n"));
}

TEST_F(FileLogTest, AContextWithoutSourceKeepsTheLocationShape)
{
    EXPECT_EQ(KsFileLog::formatLine(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6)), "text", nullptr, 0),
        QString("[03:04:05 006] \"text\" ( 0)"));
    EXPECT_EQ(KsFileLog::fileNameFor("/var/log/x", QDateTime(QDate(2026, 12, 31), QTime(23, 59))),
        QString("/var/log/x/log_12-31_2359.log"));
}

TEST_F(FileLogTest, LinesFromManyThreadsNeverInterleave)
{
    const QDateTime fixed(QDate(2026, 5, 6), QTime(7, 8, 9, 10));
    KsFileLog::setClock([fixed] { return fixed; });
    // 8 threads × 150 lines = 1200 lines, all at one fixed time and therefore in one file.
    const int threads = 8, perThread = 150;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            // Long lines make a torn write likely when the lock is missing.
            const QString body = QString(1500, QChar('a' + t));
            for (int i = 0; i < perThread; ++i)
                log(QStringLiteral("T%1 %2 %3").arg(t).arg(i).arg(body));
        });
    }
    for (std::thread &worker : workers)
        worker.join();

    const QList<QByteArray> lines = read("log_05-06_0708.log").split('\n');
    ASSERT_EQ(lines.size(), threads * perThread + 1); // the last is empty after the final \n
    // Each line must hold one letter repeated 1500 times, and the captured thread number must
    // match that letter; for example, thread 2 writes 'c'.
    const QRegularExpression shape(R"(^\[07:08:09 010\] "T(\d) \d+ ([a-h])\2{1499}" \(src/KsThing\.cpp 42\)\r$)");
    for (int i = 0; i < lines.size() - 1; ++i) {
        const QRegularExpressionMatch match = shape.match(QString::fromUtf8(lines.at(i)));
        ASSERT_TRUE(match.hasMatch()) << "line " << i << " torn";
        EXPECT_EQ(match.captured(1).toInt(), match.captured(2).at(0).unicode() - 'a');
    }
}

TEST_F(FileLogTest, MessagePatternIsTheRecordersOwn)
{
    const QString pattern = QString::fromLatin1(KsFileLog::kMessagePattern);
    EXPECT_EQ(pattern, QString("%{time [hh:mm:ss.zzz]} \t \"%{message}\" \t\t"));
    // 40 characters, with each tab counted as one.
    EXPECT_EQ(pattern.size(), 40);
}

} // namespace
