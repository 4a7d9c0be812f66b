/*
 * Tests CameraListDownload, which fetches the supported-camera list as JSON and keeps a local
 * copy. The fixture points the application's workDir at a temporary folder and writes a
 * version.ini there naming the list host. A fake cloud serves the list path over HTTPS, and an
 * environment variable supplies its certificate authority. A download is accepted only with status
 * 200 and a JSON object whose defaultUSBDevice is an array. On any other answer, an unreachable
 * server or no host, the last good copy is returned, and with no copy at all the download fails.
 */
#include "CameraListDownload.h"
#include "FakeCloudServer.h"
#include "FakeCloudTls.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariant>

namespace {

// A minimal valid list: an object whose defaultUSBDevice is an array.
const std::string kList = R"({"defaultUSBDevice":[{"vid":"046d","pid":"085e"}]})";

// The list's host in a version.ini of the test's "workDir", served over HTTPS by the fake cloud.
class SupportedCameraList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // workDir is read from the application object; TearDown clears it so the next test does
        // not inherit it.
        qApp->setProperty("workDir", m_dir.path());
        ASSERT_TRUE(m_cloud.start());
        ASSERT_TRUE(m_tls.start());
        // By default the list host is the fake cloud's HTTPS address.
        setHost(m_tls.baseUrl());
    }
    void TearDown() override { qApp->setProperty("workDir", QVariant()); }

    void setHost(const std::string &host, const std::string &key = "cameraListHost")
    {
        // Rewrites the whole version.ini, so each call replaces every earlier key.
        setIni(key + "=" + host + "\n");
    }
    void setIni(const std::string &lines)
    {
        QFile ini(m_dir.filePath(QStringLiteral("version.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[versionInformation]\n" + QByteArray::fromStdString(lines));
    }
    void serve(int status, const std::string &body, const std::string &type = "application/json")
    {
        fakecloud::Route route;
        // The list request carries no credentials, so the route must not demand them.
        route.checkAuth = false;
        route.reply.status = status;
        route.reply.body = body;
        route.reply.contentType = type;
        m_cloud.setRoute("GET", "/Camera/camera.json", route);
    }
    std::string copyText() const
    {
        QFile f(QString::fromStdString(m_copy));
        // "(none)" marks a missing copy, distinct from an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(none)");
    }

    QTemporaryDir m_dir;
    // The client trusts the test certificate authority through this variable while the fixture
    // lives.
    ScopedEnv m_ca { "TAVO_CA_FILE", QByteArray(TAVO_TEST_CERT_DIR "/ca.pem") };
    fakecloud::FakeCloudServer m_cloud;
    fakecloud::FakeCloudTls m_tls { m_cloud.router(), nullptr, TAVO_TEST_CERT_DIR "/server.pem",
        TAVO_TEST_CERT_DIR "/server.key" };
    // Built from m_dir, which is declared, and so constructed, first.
    std::string m_copy = m_dir.filePath(QStringLiteral("Pendra/Corvanel/camera.json")).toStdString();
};

} // namespace

TEST(SupportedCameraListPath, FollowsTheDataFolder)
{
    ScopedEnv data("XDG_DATA_HOME", "/tmp/some data");
    // The copy lives under XDG_DATA_HOME, with the space in the path kept as it is.
    EXPECT_EQ(CameraListDownload::defaultPath(), "/tmp/some data/Pendra/Corvanel/camera.json");
    const struct
    {
        const char *text;
        bool list;
    } cases[] = { { R"({"defaultUSBDevice":[]})", true }, { R"({"defaultUSBDevice":{}})", false },
        { R"([{"defaultUSBDevice":[]}])", false }, { "<html>portal</html>", false }, { "", false } };
    // Only an object with defaultUSBDevice as an array counts; an object value, a top-level array,
    // HTML and empty text all fail.
    for (const auto &c : cases)
        EXPECT_EQ(CameraListDownload::isList(c.text), c.list) << c.text;
}

TEST_F(SupportedCameraList, FirstRunOfflineMakesAnEmptyCopy)
{
    // The HTTPS server is stopped, so the very first download has nothing to fetch.
    m_tls.stop();
    CameraListDownload list(m_copy);
    // prepare creates the copy file, which stays empty until a download succeeds.
    ASSERT_TRUE(list.prepare());
    std::string text = "before";
    EXPECT_FALSE(list.download(text));
    EXPECT_EQ(text, "before");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(m_copy)));
    EXPECT_EQ(copyText(), "");
}

TEST_F(SupportedCameraList, DownloadKeptAndServedWhenTheNextFails)
{
    CameraListDownload list(m_copy);
    ASSERT_TRUE(list.prepare());
    serve(200, kList);
    std::string text;
    ASSERT_TRUE(list.download(text));
    EXPECT_EQ(text, kList);
    EXPECT_EQ(copyText(), kList);
    // A second prepare must not truncate the existing copy.
    ASSERT_TRUE(list.prepare());
    EXPECT_EQ(copyText(), kList) << "preparing again leaves the copy";

    const struct
    {
        const char *what;
        int status;
        std::string body;
    } failures[] = {
        { "404 page", 404, R"({"defaultUSBDevice":[],"error":"not found"})" },
        { "portal page", 200, "<html><body>Sign in to the network</body></html>" },
        { "another object", 200, R"({"error":"busy"})" },
        { "server error", 500, "oops" },
    };
    // Each failure must leave both the returned text and the copy at the last good list; the 404
    // row shows a valid body is still refused without status 200.
    for (const auto &f : failures) {
        SCOPED_TRACE(f.what);
        serve(f.status, f.body);
        text.clear();
        EXPECT_TRUE(list.download(text));
        EXPECT_EQ(text, kList) << "the copy is served";
        EXPECT_EQ(copyText(), kList) << "and kept";
    }

    m_tls.stop();
    text.clear();
    EXPECT_TRUE(list.download(text)) << "server down";
    EXPECT_EQ(text, kList);

    // With an empty host no request is made, yet the copy is still served.
    setHost("");
    text.clear();
    EXPECT_TRUE(list.download(text)) << "no host configured";
    EXPECT_EQ(text, kList);
}

// The list comes from the cloud host of version.ini; "cameraListHost" only overrides it.
TEST_F(SupportedCameraList, FromTheCloudHostUnlessOverridden)
{
    const std::string tls = m_tls.baseUrl();
    const struct
    {
        const char *what;
        std::string ini;
        std::string url;
    } cases[] = {
        { "cloud host only", "cloudHost=" + tls + "\n", tls + "Camera/camera.json" },
        { "override", "cloudHost=https://127.0.0.1:1/\ncameraListHost=" + tls + "\n", tls + "Camera/camera.json" },
        { "neither", "cloudAiApiHost=" + tls + "\n", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setIni(c.ini);
        // listUrl appends Camera/camera.json to the chosen host and is empty when neither key is
        // set.
        EXPECT_EQ(CameraListDownload::listUrl(), c.url);
    }
    serve(200, R"({"defaultUSBDevice":[{"cameraName":"From cloud"}]})");
    // Not the length of the text before: settings files are re-read when size or time differ.
    setIni("cloudHost=" + tls + "\n\n");
    CameraListDownload download(m_copy);
    ASSERT_TRUE(download.prepare());
    std::string list;
    // The download follows cloudHost to the fake cloud and returns its list.
    EXPECT_TRUE(download.download(list));
    EXPECT_NE(list.find("From cloud"), std::string::npos);
}
