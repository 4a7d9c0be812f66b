/*
 * Tests the version.ini reader. Each test writes a version.ini into a fresh folder named by the
 * application's "workDir" property. The tests check that host lookups add a trailing "/" to
 * non-empty values, match keys without regard to case and prefer the "[versionInformation]" group
 * over its lower-case twin. They also check that the file is read again at every call. The last
 * test checks two things: with no "workDir" the file beside the test program is used, and a set
 * "workDir" without a file gives empty hosts instead of falling back.
 */
#include "KsVersionIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE inside a void helper returns only from this helper, so a failed open skips the write
// but does not stop the calling test. The file is flushed and closed when the QFile goes out of
// scope.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Points "workDir" at a fresh folder for one test and clears it afterwards.
class VersionIniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Set only after the folder check passes, so a failed temporary folder never becomes the
        // work folder.
        qApp->setProperty("workDir", m_dir.path());
    }
    // Clearing the property sends later tests, including the fixture-less one below, back to the
    // program-folder lookup.
    void TearDown() override { qApp->setProperty("workDir", QVariant()); }
    void writeIni(const QByteArray &text) { writeFile(m_dir.filePath("version.ini"), text); }

    // QTemporaryDir deletes the folder and its version.ini when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(VersionIniTest, HostKeysTable)
{
    // The two groups differ only in case. The first has cloudHost and lacks cloudAiApiHost, and
    // the second has both in lower case, so the table can tell which group wins and that the
    // second is still searched.
    writeIni("[versionInformation]\n"
             "cloudHost=http://127.0.0.1:8080\n"
             "cloudRest=http://127.0.0.1:8081/rest/\n"
             "cloudOylaHost=http://oyla.local/\n"
             "cloudAiWebHost=\n"
             "orgLoginHost=http://org.local\n"
             "version=1.2.3\n"
             "appName=TavoZeb\n"
             "[versioninformation]\n"
             "cloudhost=http://lower.local/\n"
             "cloudaiapihost=http://ai.local/api\n");
    struct Case
    {
        const char *key;
        QString host;
    };
    const Case cases[] = {
        { "cloudHost", "http://127.0.0.1:8080/" }, // "/" appended; mixed case wins over lower case
        { "CLOUDHOST", "http://127.0.0.1:8080/" },
        { "cloudhost", "http://127.0.0.1:8080/" },
        { "cloudRest", "http://127.0.0.1:8081/rest/" }, // already ends in "/"
        { "cloudoylahost", "http://oyla.local/" },
        { "cloudAiWebHost", "" }, // empty value: no "/"
        { "cloudAiApiHost", "http://ai.local/api/" }, // found under the lower-case key only
        { "orgloginhost", "http://org.local/" },
        { "version", "" }, // not a host key
        { "appName", "" },
    };
    // Streaming the key names the failing row in the gtest message.
    for (const Case &c : cases)
        EXPECT_EQ(getHostFromVersionIni(c.key), c.host) << c.key;
    // readVersionIniValue returns the value without adding "/", and an empty string for a key that
    // is absent.
    EXPECT_EQ(readVersionIniValue("appName"), "TavoZeb");
    EXPECT_EQ(readVersionIniValue("appKey"), "");
}

TEST_F(VersionIniTest, ReadAgainAtEveryCall)
{
    writeIni("[versionInformation]\ncloudHost=http://a.local/\n");
    EXPECT_EQ(getHostFromVersionIni("cloudHost"), "http://a.local/");
    // The second write replaces the file in place, so the changed host proves that nothing is
    // cached between calls.
    writeIni("[versionInformation]\ncloudHost=http://bb.local/\n");
    EXPECT_EQ(getHostFromVersionIni("cloudHost"), "http://bb.local/");
}

TEST_F(VersionIniTest, Utf8Values)
{
    // The value is given as raw UTF-8 bytes and must come back decoded as UTF-8.
    writeIni("[versionInformation]\nappName=\xE5\xBD\x95\xE5\x83\x8F\n");
    EXPECT_EQ(readVersionIniValue("appName"), QString::fromUtf8("\xE5\xBD\x95\xE5\x83\x8F"));
}

TEST(VersionIni, WorkDirWithoutFileGivesEmptyEvenWithAProgramFolderFile)
{
    const QString programIni = QCoreApplication::applicationDirPath() + "/version.ini";
    // Refuses to run if such a file already exists, because the test writes this file and then
    // deletes it.
    ASSERT_FALSE(QFile::exists(programIni)) << "a stray file beside the test program";
    writeFile(programIni, "[versionInformation]\ncloudHost=http://program.local\n");
    // With no workDir set, the path falls back to the program folder, and the host read there gets
    // "/" added.
    EXPECT_EQ(versionIniPath(), programIni);
    EXPECT_EQ(getHostFromVersionIni("cloudHost"), "http://program.local/");

    QTemporaryDir empty;
    qApp->setProperty("workDir", empty.path());
    EXPECT_EQ(versionIniPath(), empty.path() + "/version.ini");
    // An empty work folder yields empty hosts even though the program-folder file still exists:
    // once workDir is set, only that folder is looked at.
    EXPECT_EQ(getHostFromVersionIni("cloudHost"), "");
    // Clears both the property and the file so that other tests see neither.
    qApp->setProperty("workDir", QVariant());
    QFile::remove(programIni);
}

} // namespace
