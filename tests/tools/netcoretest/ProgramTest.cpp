// The program itself on the test display, in a folder of its own beside its plug-ins, against
// the fake cloud: the login window, the sample picture's upload, and a crash dump under the
// working folder.

#include "FakeCloudServer.h"
#include "KsNetcoreTestData.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <csignal>
#include <sys/stat.h>

namespace {

// The public bucket written into the program's ini; the upload must name this bucket.
const char kPublicBucket[] = "program-bucket";

// True only for a normal exit with code 0 within the time limit; a tool that cannot start fails
// the wait and so yields false.
bool runTool(const QString &program, const QStringList &arguments, int timeoutMs = 60000)
{
    QProcess tool;
    tool.start(program, arguments);
    return tool.waitForFinished(timeoutMs) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// Gives the whole file as UTF-8 text, or an empty string if it cannot be opened.
QString readAllText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Lays out a folder like an installed program, with the copied binary, plug-ins linked beside it,
// version.ini and netcoretest.ini pointing at a fake cloud, and a generated sample picture; the
// program then runs with a separate working folder and home.
class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without an X display no window can open, so the test is skipped instead of failing.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the test display (scripts/test-env.sh)";
        fakecloud::Options options;
        options.logRequests = false;
        cloud = std::make_unique<fakecloud::FakeCloudServer>(fakecloud::Keys(), options);
        ASSERT_TRUE(cloud->start());
        fakecloud::Route upload;
        upload.checkAuth = false; // the transfer manager's signing has tests of its own
        upload.reply.body = R"({"success":true})";
        cloud->setRoute("PUT", "/api/pan/upload", upload);

        const QString folder = app.path();
        // A copy, so the binary itself lies in the app folder; the plug-ins beside it are only
        // symbolic links.
        ASSERT_TRUE(QFile::copy(NETCORETEST_PROGRAM, folder + "/NetcoreTest"));
        for (const char *plugin : { USERLEDGER_PLUGIN, LOGINHUB_PLUGIN, SPANLINK_PLUGIN, CLOUDBASE_PLUGIN })
            ASSERT_TRUE(QFile::link(plugin, folder + "/" + QFileInfo(plugin).fileName())) << plugin;
        write(folder + "/version.ini", "[versionInformation]\ncloudHost=" + cloud->baseUrl() + "\n");
        write(folder + "/netcoretest.ini",
            "[samples]\nfolder=" + folder.toStdString() + "/samples\n[buckets]\npublic=" + kPublicBucket
                + "\ntest=program-test-bucket\n");
        ASSERT_TRUE(QDir().mkpath(folder + "/samples"));
        picture = folder + "/samples/sample_1920x1080.jpg";
        // One 1920x1080 frame of a generated test pattern becomes the sample picture whose upload
        // is checked by hash.
        ASSERT_TRUE(runTool("ffmpeg",
            { "-v", "error", "-f", "lavfi", "-i", "testsrc=size=1920x1080:rate=1", "-frames:v", "1", "-y", picture }));
        for (const char *sub : { "/config", "/data", "/cache", "/runtime" })
            QDir().mkpath(home.path() + sub);
        // Owner-only access (0700), as the XDG base directory rules require of a runtime folder.
        QFile::setPermissions(home.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A program still running is asked to terminate and is killed if it has not exited within ten
    // seconds, so no process outlives the test.
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.terminate();
            if (!program.waitForFinished(10000)) {
                program.kill();
                program.waitForFinished(5000);
            }
        }
    }
    // A failing ASSERT_TRUE in this void helper returns only from the helper, not from the test.
    static void write(const QString &path, const std::string &text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.c_str());
    }
    // Starts from the system environment, adds TAVO_SYSTEM_SETTINGS only when a settings folder is
    // given, and removes TAVO_NETCORETEST_INI so a value from the test's own environment cannot
    // reach the program.
    void start(const QStringList &arguments = QStringList(), const QString &systemSettings = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!systemSettings.isEmpty())
            env.insert("TAVO_SYSTEM_SETTINGS", systemSettings);
        else
            env.remove("TAVO_SYSTEM_SETTINGS");
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
        env.insert("XDG_DATA_HOME", home.path() + "/data");
        env.insert("XDG_CACHE_HOME", home.path() + "/cache");
        env.insert("XDG_RUNTIME_DIR", home.path() + "/runtime");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("TAVO_NETCORETEST_INI");
        program.setProcessEnvironment(env);
        // The working folder differs from the app folder, which lets the test show where the crash
        // dump lands.
        program.setWorkingDirectory(work.path());
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start(app.path() + "/NetcoreTest", arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
    }
    bool waitForError(const QString &text, int timeoutMs)
    {
        return QTest::qWaitFor(
            [&] {
                // Appended on every poll because readAllStandardError drains what it returns;
                // errors keeps the whole output for later checks.
                errors += QString::fromUtf8(program.readAllStandardError());
                return errors.contains(text);
            },
            timeoutMs);
    }
    // The top-level windows of the display that show a title.
    static QString namedWindows()
    {
        QProcess tree;
        tree.start("xwininfo", { "-root", "-children" });
        tree.waitForFinished(10000);
        return QString::fromUtf8(tree.readAllStandardOutput());
    }

    QTemporaryDir app;
    QTemporaryDir work;
    QTemporaryDir home;
    std::unique_ptr<fakecloud::FakeCloudServer> cloud;
    QString picture;
    QProcess program;
    QString errors;
};

TEST_F(ProgramTest, OpensTheLoginWindowUploadsTheSampleAndDumpsACrashUnderItsWorkingFolder)
{
    const QString windowsBefore = namedWindows();
    start();

    // The sample picture reaches the public bucket, whole.
    ASSERT_TRUE(cloud->waitForRequests(1, 60000)) << program.readAllStandardError().toStdString();
    const auto seen = cloud->requests();
    // The upload is picked out by path, since other requests may reach the cloud before it.
    const auto upload
        = std::find_if(seen.begin(), seen.end(), [](const auto &r) { return r.path == "/api/pan/upload"; });
    ASSERT_NE(upload, seen.end());
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        upload->bodySha256, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().toStdString());
    EXPECT_EQ(upload->field("bucket"), kPublicBucket);
    // The remote path is the shared remote folder plus the picture's file name.
    EXPECT_EQ(upload->field("remote_path"), (KsNetcoreTestData::remoteFolder() + "sample_1920x1080.jpg").toStdString());
    EXPECT_TRUE(waitForError("fileUploadTest::slotUploadFinished upload true", 30000)) << errors.toStdString();

    // The login window is up: a new top-level window, captured from the display.
    EXPECT_TRUE(QTest::qWaitFor([&] { return namedWindows().count('\n') > windowsBefore.count('\n'); }, 30000));
    QTest::qWait(1500); // let it paint before the capture
    QDir().mkpath("artefacts");
    EXPECT_TRUE(runTool("ffmpeg",
        { "-v", "error", "-f", "x11grab", "-video_size", "1920x1080", "-i", qEnvironmentVariable("DISPLAY"),
            "-frames:v", "1", "-y", "artefacts/netcoretest_login_window.png" }));

    // A fatal signal: the line on standard error and the dump under the working folder.
    ::kill(pid_t(program.processId()), SIGSEGV);
    ASSERT_TRUE(program.waitForFinished(20000));
    // CrashExit shows that the handler let the signal end the process instead of exiting normally.
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
    errors += QString::fromUtf8(program.readAllStandardError());
    // errCode is the signal number in hexadecimal, so SIGSEGV, 11, shows as b; flag and parameter
    // are both expected as 0 here.
    EXPECT_TRUE(errors.contains("ApplicationCrashHandler errCode: b errAddr: 0 errFlag: 0 errPara: 0"))
        << errors.right(2000).toStdString();
    const QStringList dumps = QDir(work.path() + "/dmp").entryList(QDir::Files);
    // Exactly one dump, named after the crash time down to the second.
    ASSERT_EQ(dumps.size(), 1) << dumps.join(',').toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d{4}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}\\.dmp$").match(dumps[0]).hasMatch())
        << dumps[0].toStdString();
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(work.path() + "/dmp/" + dumps[0]).constData(), &info), 0);
    // Readable and writable by its owner only (0600).
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(readAllText(work.path() + "/dmp/" + dumps[0]).contains("signal 11"));
    // The app folder gets no dmp folder at all.
    EXPECT_FALSE(QDir(app.path() + "/dmp").exists()) << "the dump goes under the working folder";
}

// As run-local-cloud-netcoretest.sh starts it: the signing keys of this run come from the
// machine-wide settings folder, and the cloud checks every signature. The upload reports its
// progress, and "--chart" opens the big chart window.
TEST_F(ProgramTest, SignsWithTheMachineWideKeysReportsUploadProgressAndOpensTheChart)
{
    // A fresh random key of twelve hex digits each run, so only keys read from this run's settings
    // can yield a valid signature.
    const std::string key = QUuid::createUuid().toString(QUuid::Id128).left(12).toStdString();
    QTemporaryDir sys;
    ASSERT_TRUE(QDir().mkpath(sys.path() + "/Pendra"));
    // The key goes into the settings folder handed to the program through TAVO_SYSTEM_SETTINGS;
    // the fake cloud holds the same key under pcclient.
    write(sys.path() + "/Pendra/CloudKeys.conf", "[General]\ncommonKey=" + key + "\n");
    fakecloud::Keys keys;
    keys.sessionKeys = { { "pcclient", key } };
    fakecloud::Options options;
    options.logRequests = false;
    // Replaces the fixture's cloud with one that knows the key, so its upload route is set again
    // and version.ini is rewritten to point at the new address.
    cloud = std::make_unique<fakecloud::FakeCloudServer>(keys, options);
    ASSERT_TRUE(cloud->start());
    fakecloud::Route upload;
    upload.reply.body = R"({"success":true})";
    cloud->setRoute("PUT", "/api/pan/upload", upload); // signature checked
    write(app.path() + "/version.ini", "[versionInformation]\ncloudHost=" + cloud->baseUrl() + "\n");

    const QString windowsBefore = namedWindows();
    start({ "--chart", "120" }, sys.path());
    EXPECT_TRUE(waitForError("fileUploadTest::slotUploadFinished upload true", 60000)) << errors.toStdString();
    EXPECT_TRUE(errors.contains("fileUploadTest::slotUploadProgress iProgress: 100")) << errors.toStdString();
    // No "No such signal" warning means every signal named in the program's connections exists.
    EXPECT_FALSE(errors.contains("No such signal")) << errors.toStdString();
    const auto seen = cloud->requests();
    const auto put = std::find_if(seen.begin(), seen.end(), [](const auto &r) { return r.path == "/api/pan/upload"; });
    ASSERT_NE(put, seen.end());
    // authOk is the fake cloud's verdict on the request's signature under the session key.
    EXPECT_TRUE(put->authOk) << "signed with the keys of the machine-wide settings";
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        put->bodySha256, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().toStdString());

    EXPECT_TRUE(waitForError("NetcoreTest: chart window open", 30000)) << errors.toStdString();
    // The login window and the chart window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return namedWindows().count('\n') >= windowsBefore.count('\n') + 2; }, 30000));
    QTest::qWait(1500);
    QDir().mkpath("artefacts");
    EXPECT_TRUE(runTool("ffmpeg",
        { "-v", "error", "-f", "x11grab", "-video_size", "1920x1080", "-i", qEnvironmentVariable("DISPLAY"),
            "-frames:v", "1", "-y", "artefacts/netcoretest_chart_window.png" }));
}

} // namespace
