/*
 * Drives HttpCall's blocking POST and GET against local servers. RawHttpServer records each raw
 * request and answers with a scripted reply, while a cpp-httplib TLS server covers https with test
 * certificates. The tests fix the return codes: POST gives 0 for any answer, even 500, and a
 * distinct non-zero code for each failure kind. GET gives 1 for any answer and 0 for every
 * failure. On an answer, the response string and the optional status are filled.
 */
#include "HttpCall.h"
#include "AiTestFiles.h"
#include "RawHttpServer.h"
#include "ScopedEnv.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

std::string bytesWithZeros(size_t size)
{
    std::string bytes(size, '\0');
    // Values follow (i * 7) % 251, so i = 1 gives 7 and i = 36 gives 1, and zeros recur at
    // multiples of 251; a body cut at a NUL byte would fail the comparisons.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7) % 251); // zero bytes included
    return bytes;
}

TEST(HttpCallTest, PostSendsPathOnlyAndHeaderLinesAsGiven)
{
    RawHttpServer server([](const RawRequest &) { return RawReply { 200, "done", false }; });
    const std::string body = bytesWithZeros(300000);
    std::string response = "old";
    long status = 0;
    // The header argument is CRLF-separated. Its first bare line becomes the Content-Type, and the
    // other lines are sent verbatim, including an empty value and a Host line.
    const int rc = HttpCall::doSynPost(server.url("/face/api?Action=x&y=1"),
        "application/json\r\nX-TC-Version:2018-03-01\r\nX-TC-Empty:\r\nHost:api.test\r\n"
        "X-TC-Language: zh-CN\r\n",
        body, response, &status);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(response, "done");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const RawRequest &request = requests[0];
    EXPECT_EQ(request.method, "POST");
    // POST sends only the path; the query in the URL is not part of the request target.
    EXPECT_EQ(request.target, "/face/api");
    EXPECT_EQ(request.body.size(), body.size());
    EXPECT_TRUE(request.body == body);
    const auto &lines = request.headerLines;
    auto position
        = [&lines](const std::string &line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    for (const char *line : { "Content-Type: application/json", "X-TC-Version:2018-03-01",
             "X-TC-Empty:", "Host:api.test", "X-TC-Language: zh-CN" })
        EXPECT_LT(position(line), static_cast<long>(lines.size())) << line;
    // The given headers keep their order, after the Content-Type.
    EXPECT_LT(position("Content-Type: application/json"), position("X-TC-Version:2018-03-01"));
    EXPECT_LT(position("X-TC-Version:2018-03-01"), position("X-TC-Language: zh-CN"));
    // No Expect header is sent despite the 300000-byte body, and the User-Agent is the fixed one
    // HttpCall sets.
    EXPECT_EQ(request.header("Expect"), "");
    EXPECT_EQ(request.header("User-Agent"), "Brenu Device Controler/1.0");
}

TEST(HttpCallTest, PostWithoutContentTypeSendsNoneAndStillAnswers)
{
    RawHttpServer server;
    std::string response;
    // An empty header string still sends the body and gives 0; rfind(..., 0) == 0 would mean a
    // line starting with Content-Type.
    EXPECT_EQ(HttpCall::doSynPost(server.url("/x"), "", "a=b", response), 0);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    for (const auto &line : requests[0].headerLines)
        EXPECT_NE(line.rfind("Content-Type", 0), 0u) << line;
}

TEST(HttpCallTest, GetSendsPathAndQueryAndGivesStatus)
{
    RawHttpServer server([](const RawRequest &) { return RawReply { 404, "missing", false }; });
    std::string response;
    long status = 0;
    // GET counts a 404 as an answer (1) and keeps the already-encoded query unchanged in the
    // target.
    EXPECT_EQ(HttpCall::doSynGet(server.url("/api/user?teacherId=a%26b&x=~"), "", response, &status), 1);
    EXPECT_EQ(status, 404);
    EXPECT_EQ(response, "missing");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/api/user?teacherId=a%26b&x=~");
}

TEST(HttpCallTest, ErrorStatusIsAnAnswerWithItsBody)
{
    const std::string page = bytesWithZeros(200000);
    RawHttpServer server([page](const RawRequest &) { return RawReply { 500, page, false }; });
    std::string response;
    long status = 0;
    // A 500 is still an answer for POST (0), and the whole 200000-byte body comes back.
    EXPECT_EQ(HttpCall::doSynPost(server.url("/"), "application/json", "{}", response, &status), 0);
    EXPECT_EQ(status, 500);
    EXPECT_TRUE(response == page);
}

struct FailureCase
{
    const char *name;
    std::string url;
    int postCode;
};

TEST(HttpCallTest, FailuresHaveTheirCodes)
{
    // A port that was free a moment ago refuses the connection.
    int closedPort = 0;
    {
        // The probe is destroyed at the end of the block, leaving its port closed for the refused
        // case.
        RawHttpServer probe;
        closedPort = probe.port();
    }
    const FailureCase cases[] = {
        { "not a URL", "no url at all", 1 },
        { "other scheme", "ftp://127.0.0.1/x", 1 },
        { "refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/", 2 },
    };
    for (const FailureCase &c : cases) {
        std::string response = "kept";
        // A malformed URL and a non-http scheme give POST 1, and a refused connection gives 2; GET
        // reports all three as 0.
        EXPECT_EQ(HttpCall::doSynPost(c.url, "application/json", "{}", response), c.postCode) << c.name;
        EXPECT_EQ(HttpCall::doSynGet(c.url, "", response), 0) << c.name;
    }
}

TEST(HttpCallTest, SilentServerEndsWithinTheBounds)
{
    // The true flag makes the server hold the connection without ever answering.
    RawHttpServer server([](const RawRequest &) { return RawReply { 200, "", true }; });
    // Short bounds in milliseconds make the calls give up, and POST then gives 6. The bounds are
    // set to 5000 each below for the tests that follow.
    HttpCall::setBoundsMs(1000, 200);
    std::string response;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpCall::doSynPost(server.url("/"), "application/json", "{}", response), 6);
    EXPECT_EQ(HttpCall::doSynGet(server.url("/"), "", response), 0);
    HttpCall::setBoundsMs(5000, 5000);
    // Not a timing assertion: without bounds both calls would wait for ever.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

class TlsServer
{
public:
    // Certificate and key come from the test certificate folder by leaf name; the tests use
    // "other-server" as a certificate the test CA did not issue.
    explicit TlsServer(const std::string &leaf)
        : m_server((testCertDir() + "/" + leaf + ".pem").c_str(), (testCertDir() + "/" + leaf + ".key").c_str())
    {
        m_server.Post("/.*", [this](const httplib::Request &request, httplib::Response &response) {
            m_lastTarget = request.target;
            response.set_content("post:" + request.body, "text/plain");
        });
        m_server.Get("/.*", [this](const httplib::Request &request, httplib::Response &response) {
            m_lastTarget = request.target;
            response.set_content("get", "text/plain");
        });
        // The server binds any free loopback port and listens on its own thread; the loop waits
        // until it runs, so a request right after construction finds it listening.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TlsServer()
    {
        // stop() ends listen_after_bind(), which lets the join return.
        m_server.stop();
        m_thread.join();
    }
    std::string url(const std::string &scheme, const std::string &rest) const
    {
        return scheme + "://127.0.0.1:" + std::to_string(m_port) + rest;
    }
    std::string lastTarget() const { return m_lastTarget; }

private:
    httplib::SSLServer m_server;
    int m_port = 0;
    std::string m_lastTarget;
    std::thread m_thread;
};

TEST(HttpCallTest, HttpsInAnyCaseGoesOverTls)
{
    // TAVO_CA_FILE points HttpCall at the test CA for the scope of this test.
    ScopedEnv ca("TAVO_CA_FILE", QByteArray::fromStdString(testCertDir() + "/ca.pem"));
    TlsServer server("server");
    // The scheme's case does not matter. POST's target loses the query while GET's keeps it, as
    // with plain http.
    for (const char *scheme : { "https", "HTTPS" }) {
        std::string response;
        EXPECT_EQ(HttpCall::doSynPost(server.url(scheme, "/p?q=1"), "application/json", "body", response), 0) << scheme;
        EXPECT_EQ(response, "post:body");
        EXPECT_EQ(server.lastTarget(), "/p");
        EXPECT_EQ(HttpCall::doSynGet(server.url(scheme, "/p?q=1"), "", response), 1) << scheme;
        EXPECT_EQ(response, "get");
        EXPECT_EQ(server.lastTarget(), "/p?q=1");
    }
}

TEST(HttpCallTest, CertificateOfAnotherCaIsRefused)
{
    ScopedEnv ca("TAVO_CA_FILE", QByteArray::fromStdString(testCertDir() + "/ca.pem"));
    TlsServer server("other-server");
    std::string response;
    // A failed verification gives POST 5 and GET 0, and no request reaches a handler, so
    // lastTarget() stays empty.
    EXPECT_EQ(HttpCall::doSynPost(server.url("https", "/"), "application/json", "{}", response), 5);
    EXPECT_EQ(HttpCall::doSynGet(server.url("https", "/"), "", response), 0);
    EXPECT_EQ(server.lastTarget(), "");
}

} // namespace
