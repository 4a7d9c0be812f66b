/*
 * Runs the fakecloud program built next to the test binary as a child process and talks to it over
 * HTTP. Each serving test starts it and reads the first line it prints as its port. It then sends
 * requests with cpp-httplib, terminates the program and expects exit code 0. A script or option
 * set the program rejects must end it with code 2 and name the problem on standard error. Scripts
 * are written as JSON into a temporary directory and passed with --config.
 */
#include "FakeCloudTestKeys.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// fakecloud is looked up in the test executable's own directory.
QString programPath()
{
    return QCoreApplication::applicationDirPath() + "/fakecloud";
}

// Writes the JSON to script.json in dir and returns that path; dir must outlive the program that
// reads it.
QString writeScript(const QTemporaryDir &dir, const QByteArray &json)
{
    const QString path = dir.filePath("script.json");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(json);
    return path;
}

} // namespace

TEST(FakeCloudProgram, ServesItsScriptUntilTerminated)
{
    QTemporaryDir dir;
    // A keys map and two routes: the echo route keeps the default signature check, while the list
    // route turns it off with auth false and names no method.
    const QString script = writeScript(dir, R"({
        "keys": {"session": {"pcclient": "k3yk3yk3yk3y"}},
        "routes": [
            {"method": "GET", "path": "/api/echo", "echo": true},
            {"path": "/api/list", "json": [1, 2], "auth": false}
        ]})");
    QProcess program;
    program.start(programPath(), { "--config", script, "--quiet" });
    ASSERT_TRUE(program.waitForStarted());
    // The program's first output line is the port, so the test waits up to 10 s for something to
    // read.
    ASSERT_TRUE(program.waitForReadyRead(10000));
    const int port = program.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);

    httplib::Client http("127.0.0.1", port);
    // signedQuery is already encoded; with URL encoding off it is sent byte for byte, so the
    // signature still matches.
    http.set_url_encode(false);
    const auto echo = http.Get(std::string("/api/echo?") + fakecloudtest::signedQuery());
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->status, 200);
    // The echo reply carries the request's field a as "1".
    EXPECT_NE(echo->body.find(R"("a":"1")"), std::string::npos) << echo->body;
    const auto refused = http.Get(std::string("/api/echo?") + fakecloudtest::badQuery());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    // A POST with an empty body still reaches the list route, which names no method, and gets its
    // JSON serialised compactly.
    const auto list = http.Post("/api/list", "", "text/plain");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->body, "[1,2]");

    program.terminate(); // SIGTERM: the program stops its server and exits
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(FakeCloudProgram, RefusesABrokenScript)
{
    QTemporaryDir dir;
    // A route with a status but no path; the program must name "path" in its error.
    const QString script = writeScript(dir, R"({"routes": [{"status": 200}]})");
    QProcess program;
    program.start(programPath(), { "--config", script });
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(program.readAllStandardError().contains("path"));
}

// Face login in the program: the registration pages come with it, and it needs the account the
// face logs in as.
TEST(FakeCloudProgram, FaceLoginServesRegistrationAndNeedsTheDemoAccount)
{
    {
        QProcess alone;
        // --face-login without --demo-account must fail at start with code 2.
        alone.start(programPath(), { "--face-login", "face-token" });
        ASSERT_TRUE(alone.waitForFinished(10000));
        EXPECT_EQ(alone.exitCode(), 2);
        EXPECT_TRUE(alone.readAllStandardError().contains("--demo-account"));
    }
    QProcess program;
    program.start(programPath(), { "--quiet", "--demo-account", "demo:pw", "--face-login", "face-token" });
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(program.waitForReadyRead(10000));
    const int port = program.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);

    httplib::Client http("127.0.0.1", port);
    // The status for token reg-1 reads result 1 before its upload page is fetched and result 2
    // after, so a GET of the page alone moves the registration on.
    const auto before = http.Post("/terminal/getFeatureUploadStatus", R"({"token":"reg-1"})", "application/json");
    ASSERT_TRUE(before);
    EXPECT_NE(before->body.find(R"("result":1)"), std::string::npos) << before->body;
    const auto page = http.Get("/web/upload?token=reg-1");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    const auto after = http.Post("/terminal/getFeatureUploadStatus", R"({"token":"reg-1"})", "application/json");
    ASSERT_TRUE(after);
    EXPECT_NE(after->body.find(R"("result":2)"), std::string::npos) << after->body;

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}
