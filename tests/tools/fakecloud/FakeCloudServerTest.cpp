/*
 * Tests the in-process FakeCloudServer directly. Each test gets a server started on its own port
 * with the shared test keys and request logging off. It scripts routes on that server, then checks
 * both the HTTP answers and the server's record of each request. RouteTable runs one request per
 * case against a fixed set of routes. The other tests cover field decoding and echo, connection
 * reuse, scripted failures, delayed and silent routes, and multipart uploads that are hashed or
 * stored.
 */
#include "FakeCloudServer.h"
#include "FakeCloudTestKeys.h"

#include <httplib.h>

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <random>
#include <thread>

using namespace fakecloud;

namespace {

class FakeCloudServerTest : public ::testing::Test
{
protected:
    // A failed start ends SetUp through ASSERT, and gtest then skips the test body, so no test
    // runs against a server without a port.
    void SetUp() override
    {
        Options options;
        options.logRequests = false;
        server = std::make_unique<FakeCloudServer>(fakecloudtest::keys(), options);
        ASSERT_TRUE(server->start());
        ASSERT_GT(server->port(), 0);
    }

    // Each call builds a fresh client on the server's port; a test that keeps one client and
    // reuses it keeps one connection.
    httplib::Client client() const
    {
        httplib::Client c("127.0.0.1", server->port());
        c.set_keep_alive(true);
        c.set_url_encode(false); // the targets are already encoded, as the cloud clients send them
        // The library's 5 s is too short for a 3 MB upload on a slow (busy or instrumented) build.
        c.set_read_timeout(60, 0);
        return c;
    }

    std::unique_ptr<FakeCloudServer> server;
};

// One request and the answer expected for it; a null answer means only the status is checked.
struct RouteCase
{
    const char *name;
    const char *method;
    std::string target;
    std::string body; // sent as a form body unless empty
    const char *contentType;
    int status;
    const char *answer;
};

// Built once at static initialisation and shared by every case and test.
const std::string kSigned = fakecloudtest::signedQuery();

// A signed query or body is accepted; a missing or altered signature gets 401, and a route matched
// on path but not on method gets 404.
const RouteCase kRouteCases[] = {
    { "signedGet", "GET", "/api/obj?" + kSigned, "", "", 200, R"({"a":1})" },
    { "unsignedGet", "GET", "/api/obj?a=1", "", "", 401, nullptr },
    { "wrongDigest", "GET", std::string("/api/obj?") + fakecloudtest::badQuery(), "", "", 401, nullptr },
    { "signedFormPost", "POST", "/api/obj", kSigned, "application/x-www-form-urlencoded", 200, R"({"a":1})" },
    // the asynchronous client labels its form body as JSON
    { "signedFormPutLabelledJson", "PUT", "/api/obj", kSigned, "application/json", 200, R"({"a":1})" },
    { "signedDelete", "DELETE", "/api/obj?" + kSigned, "", "", 200, R"({"a":1})" },
    { "scriptedError", "GET", "/api/err?" + kSigned, "", "", 500, "oops" },
    { "prefixRoute", "GET", "/api/file/123?" + kSigned, "", "", 200, "[1,2]" },
    { "prefixRouteOtherMethod", "DELETE", "/api/file/123?" + kSigned, "", "", 404, nullptr },
    { "routeWithoutCheck", "GET", "/api/open", "", "", 200, "{}" },
    { "unscripted", "GET", "/nowhere", "", "", 404, nullptr },
};

// Names each case in gtest's output by its name alone.
void PrintTo(const RouteCase &c, std::ostream *out)
{
    *out << c.name;
}

class RouteTable : public FakeCloudServerTest, public ::testing::WithParamInterface<RouteCase>
{
};

} // namespace

TEST_P(RouteTable, AnswersAsScripted)
{
    const RouteCase &c = GetParam();
    server->setReply("*", "/api/obj", 200, R"({"a":1})");
    server->setReply("GET", "api/err", 500, "oops"); // a path without its "/" is taken as well
    server->setReply("GET", "/api/file/*", 200, "[1,2]");
    Route open;
    open.checkAuth = false;
    // With checkAuth off, an unsigned GET gets through.
    server->setRoute("GET", "/api/open", open);

    httplib::Client http = client();
    const std::string method = c.method;
    // Anything that is not GET, DELETE or POST is sent as PUT.
    const auto send = [&] {
        if (method == "GET")
            return http.Get(c.target);
        if (method == "DELETE")
            return http.Delete(c.target);
        if (method == "POST")
            return http.Post(c.target, c.body, c.contentType);
        return http.Put(c.target, c.body, c.contentType);
    };
    const httplib::Result result = send();
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, c.status);
    if (c.answer) {
        EXPECT_EQ(result->body, c.answer);
    }
    // Every request is recorded exactly once, refused ones included, with the status it was
    // answered with.
    const auto records = server->requests();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].method, method);
    EXPECT_EQ(records[0].status, c.status);
}

INSTANTIATE_TEST_SUITE_P(FakeCloud, RouteTable, ::testing::ValuesIn(kRouteCases),
    [](const ::testing::TestParamInfo<RouteCase> &info) { return std::string(info.param.name); });

TEST_F(FakeCloudServerTest, RecordsDecodedFieldsAndEchoes)
{
    // echoRoute answers with the request's decoded fields, so the body shows v as plain text.
    server->setRoute("GET", "/api/echo", FakeCloudRouter::echoRoute());
    httplib::Client http = client();
    const auto result = http.Get("/api/echo?" + kSigned, { { "accept", "application/json" } });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    // v arrives percent-encoded in the query and comes back decoded, with the space, tilde, plus,
    // ampersand and the UTF-8 é all intact.
    EXPECT_NE(result->body.find("\"v\":\"a b~c+d&\xC3\xA9\""), std::string::npos) << result->body;

    const auto records = server->requests();
    ASSERT_EQ(records.size(), 1u);
    const RecordedRequest &r = records[0];
    EXPECT_EQ(r.path, "/api/echo");
    // query is kept raw, exactly as sent, while field() gives the decoded value.
    EXPECT_EQ(r.query, kSigned);
    EXPECT_EQ(r.field("v"), "a b~c+d&\xC3\xA9");
    // Header lookup ignores case: the client sent accept in lower case.
    EXPECT_EQ(r.header("Accept"), "application/json");
    // The signature was found under the restauth scheme and passed the check.
    EXPECT_EQ(r.authScheme, "restauth");
    EXPECT_TRUE(r.authOk);
}

TEST_F(FakeCloudServerTest, KeepsOneConnectionAlive)
{
    server->setReply("GET", "/api/obj", 200, "{}");
    httplib::Client http = client();
    // Twenty requests go through one keep-alive client; the same remote port on every record shows
    // that one connection carried them all.
    for (int i = 0; i < 20; ++i) {
        const auto result = http.Get("/api/obj?" + kSigned);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
    }
    const auto records = server->requests();
    ASSERT_EQ(records.size(), 20u);
    for (const RecordedRequest &r : records)
        EXPECT_EQ(r.remotePort, records[0].remotePort) << "request " << r.sequence << " came on a new connection";
}

// The service refusing a request a given number of times, then answering by its route again;
// a request whose signature fails is refused as always and leaves the faults in place.
TEST_F(FakeCloudServerTest, FailNextAnswersTheNextSignedRequestsThenTheRouteAgain)
{
    // The handler counts its calls, so the test can tell refused requests from handled ones.
    Route handled;
    std::atomic<int> handlerCalls { 0 };
    handled.handler = [&handlerCalls](const RecordedRequest &) {
        ++handlerCalls;
        Reply reply;
        reply.body = R"({"success":true})";
        return reply;
    };
    handled.delayMs = 10;
    server->setRoute("*", "/api/pan/createfile", handled);
    Reply refusal;
    refusal.status = 500;
    refusal.body = R"({"success":false})";
    // Two faults for that route: the next two signed requests get the refusal, and the third
    // reaches the handler.
    server->router().failNext("*", "/api/pan/createfile", 2, refusal);

    httplib::Client http = client();
    const auto post = [&](const std::string &body) {
        const auto result = http.Post("/api/pan/createfile", body, "application/x-www-form-urlencoded");
        // A failed request reads as status 0 with an empty body.
        return result ? std::make_pair(result->status, result->body) : std::make_pair(0, std::string());
    };
    // A bad signature comes first and gets 401, and both faults are still waiting afterwards.
    EXPECT_EQ(post(fakecloudtest::badQuery()).first, 401);
    EXPECT_EQ(post(kSigned), std::make_pair(500, std::string(R"({"success":false})")));
    EXPECT_EQ(post(kSigned), std::make_pair(500, std::string(R"({"success":false})")));
    EXPECT_EQ(post(kSigned), std::make_pair(200, std::string(R"({"success":true})")));
    EXPECT_EQ(handlerCalls.load(), 1) << "a refused request never reaches the route";
    std::vector<int> statuses;
    for (const RecordedRequest &r : server->requests())
        statuses.push_back(r.status);
    // All four requests are recorded, the 401 included, in the order sent.
    EXPECT_EQ(statuses, (std::vector<int> { 401, 500, 500, 200 }));
}

TEST_F(FakeCloudServerTest, DelayedAnswerArrivesAndSilenceEndsWithStop)
{
    Route delayed;
    // Answered after 50 ms with the scripted body and the default status.
    delayed.delayMs = 50;
    delayed.reply.body = R"({"late":true})";
    server->setRoute("GET", "/api/slow", delayed);
    Route silent;
    // A silent route never answers; the request stays open on its worker.
    silent.silent = true;
    server->setRoute("PUT", "/api/quiet/*", silent);

    httplib::Client http = client();
    const auto late = http.Get("/api/slow?" + kSigned);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->body, R"({"late":true})");

    // The silent handler holds its worker; stop() must release it rather than wait it out.
    std::thread caller([port = server->port()] {
        httplib::Client quiet("127.0.0.1", port);
        quiet.set_read_timeout(600, 0);
        quiet.Put("/api/quiet/key", kSigned, "application/x-www-form-urlencoded");
    });
    // Waits until both requests are recorded; the silent one carries status 0, having no answer
    // yet.
    ASSERT_TRUE(server->waitForRequests(2, 10000));
    EXPECT_EQ(server->requests()[1].status, 0);
    // stop must return while the silent request is still held, and the join shows that the blocked
    // client was released.
    server->stop();
    caller.join();
}

TEST_F(FakeCloudServerTest, MultipartFilesAreHashedOrStoredWhileTheyStream)
{
    server->setRoute("POST", "/api/upload", Route());
    // 3 MB plus 17 bytes of random data; the fixed seed 7 makes the bytes, and so the hash, the
    // same on every run.
    std::string data(3 * 1024 * 1024 + 17, '\0');
    std::mt19937 random(7);
    for (char &byte : data)
        byte = static_cast<char>(random());
    // SHA-256 in lower-case hex, the form in which the record's sha256 field is compared.
    const QByteArray expectedHash
        = QCryptographicHash::hash(QByteArray::fromRawData(data.data(), int(data.size())), QCryptographicHash::Sha256)
              .toHex();
    // Text parts carry the signed values in their encoded form.
    const httplib::MultipartFormDataItems items = {
        { "a", "1", "", "" },
        { "b", "2", "", "" },
        { "v", "a+b%7Ec%2Bd%26%C3%A9", "", "" },
        { "resttime", "1700000000", "", "" },
        { "sessionkey", "pcclient", "", "" },
        { "restauth", "afcf932c0cd64983a5d47cd65022a1e9", "", "" },
        { "file", data, "/tmp/my%22clip%22.mp4", "application/octet-stream" },
    };
    QTemporaryDir store;
    ASSERT_TRUE(store.isValid());
    httplib::Client http = client();
    // The same upload is sent twice: Hash mode records only the hash, while Store mode also writes
    // the file under store's path.
    for (const FileMode mode : { FileMode::Hash, FileMode::Store }) {
        server->router().setFileMode(mode, store.path().toStdString());
        const auto result = http.Post("/api/upload", items);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
    }
    const auto records = server->requests();
    ASSERT_EQ(records.size(), 2u);
    for (const RecordedRequest &r : records) {
        EXPECT_TRUE(r.authOk);
        EXPECT_EQ(r.field("v"), "a+b%7Ec%2Bd%26%C3%A9");
        // A multipart request leaves body empty; its text parts go to fields and its file part
        // goes to files.
        EXPECT_TRUE(r.body.empty());
        ASSERT_EQ(r.files.size(), 1u);
        EXPECT_EQ(r.files[0].name, "file");
        // The file name is kept as sent, percent escapes included.
        EXPECT_EQ(r.files[0].filename, "/tmp/my%22clip%22.mp4");
        EXPECT_EQ(r.files[0].size, data.size());
        EXPECT_EQ(r.files[0].sha256, expectedHash.toStdString());
    }
    EXPECT_TRUE(records[0].files[0].storedPath.empty());
    // The stored copy must match the upload byte for byte.
    std::ifstream stored(records[1].files[0].storedPath, std::ios::binary);
    const std::string storedData((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(storedData == data);
}
