/*
 * Checks the updater's log: whether logging is on according to version.ini in the configured
 * folder, which levels are written, the line format, and a new file each minute. The fixture
 * points the log at a temporary folder and swaps the clock for a fixed time that a test can move.
 * TearDown undoes both, so other tests use the real folder and clock.
 */
#include "UpdaterLog.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UpdaterLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        UpdaterLog::setConfigFolder(m_dir.path());
        // The fixed clock makes file names and time stamps known in advance; tests change m_now to
        // move time.
        m_now = QDateTime(QDate(2024, 5, 6), QTime(14, 3, 22, 5));
        UpdaterLog::setClock([this] { return m_now; });
    }
    void TearDown() override
    {
        UpdaterLog::setClock(nullptr);
        UpdaterLog::setConfigFolder(QString());
    }

    void writeIni(const QString &level)
    {
        // Writes version.ini into the config folder with logging on and the log folder two levels
        // deep; Level is left out when empty.
        QSettings ini(m_dir.path() + "/version.ini", QSettings::IniFormat);
        ini.setValue("Log/NeedLog", 1);
        ini.setValue("Log/Path", logFolder());
        if (!level.isEmpty())
            ini.setValue("Log/Level", level);
    }
    QString logFolder() const { return m_dir.path() + "/Log/deeper"; }
    QString read(const QString &name) const
    {
        QFile file(logFolder() + '/' + name);
        // A missing file reads as empty, so any check for text in it fails.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void log(QtMsgType type, const QString &text)
    {
        QMessageLogContext context("Where.cpp", 42, "f", "default");
        UpdaterLog::messageHandler(type, context, text);
    }

    QTemporaryDir m_dir;
    QDateTime m_now;
};

} // namespace

TEST_F(UpdaterLogTest, NeedLogIsZeroWithoutTheFile)
{
    // Without version.ini, logging is off.
    EXPECT_EQ(UpdaterLog::needLog(), 0);
    writeIni(QString());
    EXPECT_EQ(UpdaterLog::needLog(), 1);
}

TEST_F(UpdaterLogTest, InfoLinesOnlyAtInfoLevel)
{
    const struct
    {
        const char *level;
        bool info;
    } cases[] = { { "", false }, { "Debug", false }, { "INFO", true }, { "info", true } };
    for (const auto &c : cases) {
        // Each case starts with no log folder, since all four cases write into the same file name.
        QDir(logFolder()).removeRecursively();
        writeIni(c.level);
        log(QtInfoMsg, "an info");
        log(QtDebugMsg, "a debug");
        log(QtCriticalMsg, "a critical");
        // The name is log_ plus the clock's month-day and hour-minute, so 14:03 gives 1403.
        const QString text = read("log_05-06_1403.txt");
        EXPECT_EQ(text.contains("Info: an info"), c.info) << c.level;
        // A line is the time with milliseconds, the level, the text, then the context's file and
        // line, ended by CRLF. Debug and critical lines are written at every level; info lines
        // only when Level reads INFO in any letter case.
        EXPECT_TRUE(text.contains("14:03:22 005 Debug: a debug (Where.cpp 42)\r\n")) << text.toStdString();
        EXPECT_TRUE(text.contains("Critical: a critical")) << c.level;
    }
}

TEST_F(UpdaterLogTest, AMinuteLaterANewFile)
{
    writeIni(QString());
    log(QtWarningMsg, "first");
    // Sixty seconds later the minute is 04, so the second line goes into a new file and each file
    // holds one line.
    m_now = m_now.addSecs(60);
    log(QtWarningMsg, "second");
    EXPECT_EQ(read("log_05-06_1403.txt"), "14:03:22 005 Warning: first (Where.cpp 42)\r\n");
    EXPECT_EQ(read("log_05-06_1404.txt"), "14:04:22 005 Warning: second (Where.cpp 42)\r\n");
}
