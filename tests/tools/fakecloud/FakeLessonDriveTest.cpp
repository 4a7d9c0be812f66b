/*
 * Exercises the fake lesson drive installed on a fake cloud server. Signed uploads land as files
 * under a per-test store folder; the listing, file-info and lesson-creation endpoints then
 * describe them, and the addresses they return serve the same bytes back over HTTP. The fixture
 * builds each request itself, signing it with a local copy of the restauth digest keyed by the
 * shared test keys, so the server's verifier is exercised from outside. A parameterised suite
 * sends uploads the drive must refuse and checks that nothing is written anywhere under the test
 * folder. The last test runs the fakecloud program with its store flag.
 */
#include "FakeLessonDrive.h"
#include "FakeCloudServer.h"
#include "FakeCloudTestKeys.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>

using namespace fakecloud;

namespace {

// The cloud's "restauth" form, written here from its description: sorted fields, each
// "k=urlEncode(v)&", then the session key; MD5 in lowercase hex.
std::string encode(const std::string &text)
{
    std::string out;
    for (const unsigned char c : text) {
        // Bytes are taken as unsigned, as isalnum requires. Under the default C locale only ASCII
        // letters, digits and '-', '.', '_' are kept, so '~' becomes %7E and each byte of 'é' is
        // escaped.
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            // Four bytes hold '%', two hex digits and the terminator; %02X gives uppercase, so '/'
            // (0x2F) becomes %2F.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// The fields are taken by value in a std::map, so the loop visits keys in byte order; for the
// ASCII keys used here that matches the cloud's UTF-16 order.
std::string signedQuery(std::map<std::string, std::string> fields)
{
    // Any caller-given sessionkey or resttime is overwritten, so every request is signed as the
    // same client and time.
    fields["sessionkey"] = "pcclient";
    fields["resttime"] = "1700000000";
    // The digested text and the query grow identically; only the text gets the key. For example
    // {a:1} digests 'a=1&resttime=1700000000&sessionkey=pcclient&k3yk3yk3yk3y'.
    std::string text, query;
    for (const auto &[key, value] : fields) {
        text += key + "=" + encode(value) + "&";
        query += key + "=" + encode(value) + "&";
    }
    text += fakecloudtest::keys().sessionKeys.at("pcclient");
    const QByteArray digest
        = QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5).toHex();
    // The query already ends with '&', so restauth is appended as its last field.
    return query + "restauth=" + digest.toStdString();
}

std::string bytes(std::size_t size)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = char((i * 7919 + i / 4096) & 0xff);
    return data;
}

class FakeLessonDriveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a usable temporary folder, store would not point anywhere under root, so the
        // test stops here.
        ASSERT_TRUE(root.isValid());
        // The store sits inside the temporary folder, so filesUnderRoot sees every file the drive
        // writes and the folder is removed with the fixture.
        store = root.path().toStdString() + "/store";
        Options options;
        options.logRequests = false;
        server = std::make_unique<FakeCloudServer>(fakecloudtest::keys(), options);
        // The drive's routes are registered on the router before the server starts, and the
        // fixture keeps the returned drive for the whole test.
        drive = FakeLessonDrive::install(server->router(), store);
        ASSERT_TRUE(server->start());
    }

    httplib::Client client() const
    {
        httplib::Client c("127.0.0.1", server->port());
        // The queries come already percent-encoded by encode, so httplib must not encode them a
        // second time.
        c.set_url_encode(false);
        return c;
    }

    // With sign false only the remote path is sent, unsigned. An empty declaredSize declares the
    // body's real length; any other text is sent as file_size as it stands.
    httplib::Result put(const std::string &remotePath, const std::string &body, bool sign = true,
        const std::string &declaredSize = std::string())
    {
        std::map<std::string, std::string> fields { { "bucket", "local" }, { "remote_path", remotePath },
            { "replace", "1" }, { "file_size", declaredSize.empty() ? std::to_string(body.size()) : declaredSize } };
        // The unsigned form carries none of the bucket, replace or size fields.
        std::string query = sign ? signedQuery(fields) : "remote_path=" + encode(remotePath);
        return client().Put(("/api/pan/upload?" + query).c_str(), body, "application/octet-stream");
    }

    QJsonObject post(const std::string &path, const std::map<std::string, std::string> &fields)
    {
        // The fields travel in the form body, signed exactly like upload queries.
        auto result = client().Post(path.c_str(), signedQuery(fields), "application/x-www-form-urlencoded");
        // A transport failure gives an empty object, whose 'success' then reads as false.
        if (!result)
            return QJsonObject();
        return QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object();
    }

    // Every file under the test's folder, the store's scratch folder included.
    QStringList filesUnderRoot() const
    {
        QStringList files;
        // Hidden entries are included so a dot-named scratch folder's files are counted too.
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(root.path()).relativeFilePath(it.next());
        // Sorting makes comparisons independent of the directory iteration order.
        files.sort();
        return files;
    }

    QTemporaryDir root;
    std::string store;
    std::unique_ptr<FakeCloudServer> server;
    std::shared_ptr<FakeLessonDrive> drive;
};

TEST_F(FakeLessonDriveTest, UploadBecomesALessonWhosePreviewServesTheSameBytes)
{
    // The bucket call gives the upload folder derived from uid and source: 10001 and 1 give
    // /wpan/10001/1.
    const QJsonObject bucket = post("/api/weike/bucket", { { "uid", "10001" }, { "source", "1" } });
    const QString folder = bucket.value("data").toObject().value("upload_path").toString();
    ASSERT_EQ(folder, QStringLiteral("/wpan/10001/1"));
    EXPECT_FALSE(bucket.value("data").toObject().value("bucket").toObject().value("bucket").toString().isEmpty());

    // Larger than the body the server keeps in memory: the file must still arrive whole.
    const std::string video = bytes(3 * 1024 * 1024 + 17);
    // The space is sent as '+' in the query yet must be stored as a real space, as the file check
    // below shows.
    const std::string remote = folder.toStdString() + "/a b.mp4";
    auto uploaded = put(remote, video);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->status, 200) << uploaded->body;
    // Exactly one file means the upload left nothing behind in the scratch folder.
    EXPECT_EQ(filesUnderRoot(), QStringList { "store/wpan/10001/1/a b.mp4" });

    const QJsonObject listing = post("/api/pan/list", { { "uid", "10001" }, { "folder_id", "1" } });
    EXPECT_EQ(listing.value("data").toObject().value("files").toArray().at(0).toObject().value("F_Filename"),
        QStringLiteral("a b.mp4"));

    const QJsonObject lesson = post("/api/weike/create", { { "url", remote }, { "name", "Lesson" } });
    ASSERT_TRUE(lesson.value("success").toBool()) << QJsonDocument(lesson).toJson().toStdString();
    const QUrl link(lesson.value("data").toObject().value("preview_url").toString());
    EXPECT_EQ(link.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(link.port(), server->port());
    // Only the path and query are kept, because the client already targets the server's host and
    // port.
    auto page = client().Get(link.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString().c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "video/mp4");
    // Comparing with == keeps gtest from printing 3 MiB; only the served size is shown on failure.
    EXPECT_TRUE(page->body == video) << "preview served " << page->body.size() << " bytes";

    // A second upload to the same path replaces the first; the lesson shows the new bytes.
    ASSERT_TRUE(put(remote, "short"));
    // The same link now yields the new bytes, so the lesson reads whatever file is at its path.
    page = client().Get(link.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString().c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body, "short");
}

// As the cloud drive does: the root lists the lessons' folder, the folder lists the kept upload
// with the fields the file dialog reads, and its id leads, through "api/pan/filesinfo", to an
// address serving the same bytes.
TEST_F(FakeLessonDriveTest, DriveListsTheLessonsFolderAndTheUploadInside)
{
    const std::string video = bytes(100000);
    ASSERT_TRUE(put("/wpan/10001/1/Lesson 3.2.mp4", video));

    // Folder id 0 is the drive's root, which must hold only the lessons' folder.
    const QJsonObject root = post("/api/pan/list", { { "uid", "10001" }, { "folder_id", "0" } });
    ASSERT_TRUE(root.value("success").toBool());
    const QJsonArray folders = root.value("data").toObject().value("folders").toArray();
    ASSERT_EQ(folders.size(), 1);
    const QJsonObject folder = folders.at(0).toObject();
    EXPECT_EQ(folder.value("Folder_ID").toString(), QStringLiteral("1"));
    EXPECT_EQ(folder.value("Folder_FID").toString(), QStringLiteral("0"));
    EXPECT_EQ(folder.value("Folder_Name").toString(), QString::fromUtf8("我的微课"));
    EXPECT_EQ(folder.value("User_id").toString(), QStringLiteral("10001"));
    // Dates must parse in this exact format.
    EXPECT_TRUE(QDateTime::fromString(folder.value("Folder_Date").toString(), "yyyy-MM-dd hh:mm:ss").isValid());
    EXPECT_TRUE(root.value("data").toObject().value("files").toArray().isEmpty());

    const QJsonObject inside = post("/api/pan/list", { { "uid", "10001" }, { "folder_id", "1" } });
    const QJsonArray files = inside.value("data").toObject().value("files").toArray();
    ASSERT_EQ(files.size(), 1);
    const QJsonObject file = files.at(0).toObject();
    EXPECT_EQ(file.value("F_Filename").toString(), QStringLiteral("Lesson 3.2.mp4"));
    EXPECT_EQ(file.value("F_Ext").toString(), QStringLiteral("mp4"));
    // Sizes travel as decimal text, not as JSON numbers.
    EXPECT_EQ(file.value("F_Filesize").toString(), QString::number(video.size()));
    EXPECT_EQ(file.value("User_id").toString(), QStringLiteral("10001"));
    EXPECT_EQ(file.value("Folder_id").toString(), QStringLiteral("1"));
    EXPECT_TRUE(QDateTime::fromString(file.value("F_Filedate").toString(), "yyyy-MM-dd hh:mm:ss").isValid());
    const std::string id = file.value("F_ID").toString().toStdString();
    ASSERT_FALSE(id.empty());

    // F_ID_LIST holds a bracketed list, here with one id.
    const QJsonObject info = post("/api/pan/filesinfo", { { "uid", "10001" }, { "F_ID_LIST", "[" + id + "]" } });
    ASSERT_TRUE(info.value("success").toBool()) << QJsonDocument(info).toJson().toStdString();
    const QJsonObject described = info.value("data").toArray().at(0).toObject();
    EXPECT_EQ(described.value("F_Filename").toString(), QStringLiteral("Lesson 3.2.mp4"));
    EXPECT_EQ(described.value("F_Filesize").toString(), QString::number(video.size()));
    // Both the file-info download address and the listing's F_Url must lead back to this server
    // with the exact bytes.
    for (const QString &address : { described.value("downloadUrl").toString(), file.value("F_Url").toString() }) {
        const QUrl url(address);
        ASSERT_EQ(url.port(), server->port()) << address.toStdString();
        auto got = client().Get(url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString().c_str());
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, 200);
        EXPECT_TRUE(got->body == video) << got->body.size() << " bytes";
    }
    // Another user's id or a made-up one finds nothing.
    EXPECT_FALSE(
        post("/api/pan/filesinfo", { { "uid", "10002" }, { "F_ID_LIST", "[" + id + "]" } }).value("success").toBool());
    // A made-up id finds nothing even for the owning user.
    EXPECT_FALSE(
        post("/api/pan/filesinfo", { { "uid", "10001" }, { "F_ID_LIST", "[2e2e2f2e2e]" } }).value("success").toBool());
}

struct RefusedUpload
{
    const char *name;
    // Sent as remote_path, encoded by encode.
    std::string remotePath;
    // False sends the upload without a restauth signature.
    bool sign;
    // Empty declares the real body length.
    std::string declaredSize;
    // The HTTP status the refusal must carry.
    int status;
};

void PrintTo(const RefusedUpload &c, std::ostream *out)
{
    *out << c.name;
}

// Each case gets a fresh fixture: its own server, store and temporary folder.
class RefusedUploads : public FakeLessonDriveTest, public ::testing::WithParamInterface<RefusedUpload>
{
};

TEST_P(RefusedUploads, KeepNothingAnywhere)
{
    const RefusedUpload c = GetParam();
    // The body 'payload' is 7 bytes, so cutShort's declared 8 promises one byte more than is sent.
    auto result = put(c.remotePath, "payload", c.sign, c.declaredSize);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status) << result->body;
    // Nothing may remain anywhere, the scratch folder included; on failure the list of found files
    // is printed.
    EXPECT_TRUE(filesUnderRoot().isEmpty()) << filesUnderRoot().join(",").toStdString();
    // '../x' resolved from the store would land exactly here, beside the store.
    EXPECT_FALSE(QFile::exists(root.path() + "/x"));
}

// Path and length faults answer 400; only the unsigned upload answers 401.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedUploads,
    ::testing::Values(RefusedUpload { "parentOfStore", "../x", true, "", 400 },
        RefusedUpload { "climbsOutInside", "/wpan/../../x", true, "", 400 },
        RefusedUpload { "emptyComponent", "/wpan//x", true, "", 400 },
        RefusedUpload { "folderOnly", "/wpan/", true, "", 400 }, RefusedUpload { "nothing", "", true, "", 400 },
        RefusedUpload { "controlCharacter", "/wpan/a\x01.mp4", true, "", 400 },
        RefusedUpload { "backslash", "/wpan/..\\x", true, "", 400 },
        RefusedUpload { "scratchFolder", "/.incoming/x", true, "", 400 },
        RefusedUpload { "cutShort", "/wpan/a.mp4", true, "8", 400 },
        RefusedUpload { "unsigned", "/wpan/a.mp4", false, "", 401 }),
    [](const ::testing::TestParamInfo<RefusedUpload> &info) { return std::string(info.param.name); });

TEST_F(FakeLessonDriveTest, NoLessonWithoutItsUploadAndNoPageForAnUnknownLesson)
{
    // The path was never uploaded, so the lesson must be refused and carry no preview address.
    const QJsonObject lesson = post("/api/weike/create", { { "url", "/wpan/10001/1/never.mp4" } });
    EXPECT_FALSE(lesson.value("success").toBool());
    EXPECT_FALSE(lesson.value("data").toObject().contains("preview_url"));
    // An unknown id, a path-like id and a missing id all answer 404.
    for (const char *target : { "/weike/preview?id=1", "/weike/preview?id=../x", "/weike/preview" }) {
        auto page = client().Get(target);
        ASSERT_TRUE(page) << target;
        EXPECT_EQ(page->status, 404) << target;
    }
}

// The program's flag: the same drive over a folder given on the command line.
TEST(FakeLessonDriveProgram, StoreFlagKeepsUploadsInThatFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile script(dir.filePath("script.json"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The config gives the program the same pcclient key that signedQuery signs with.
    script.write(R"({"keys": {"session": {"pcclient": "k3yk3yk3yk3y"}}})");
    script.close();
    const QString store = dir.filePath("kept");
    QProcess program;
    // The program binary is looked up in the test binary's own folder.
    program.start(QCoreApplication::applicationDirPath() + "/fakecloud",
        { "--config", script.fileName(), "--quiet", "--store", store });
    ASSERT_TRUE(program.waitForStarted());
    // The program prints its port as its first line; the test waits up to 10 seconds for it.
    ASSERT_TRUE(program.waitForReadyRead(10000));
    const int port = program.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);

    httplib::Client http("127.0.0.1", port);
    http.set_url_encode(false);
    const std::string video = bytes(100000);
    // No bucket or replace fields are sent here, and the upload is still expected to succeed.
    const auto put = http.Put(
        ("/api/pan/upload?"
            + signedQuery({ { "remote_path", "/wpan/7/1/x.mp4" }, { "file_size", std::to_string(video.size()) } }))
            .c_str(),
        video, "application/octet-stream");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 200) << put->body;
    // The file's path under the store mirrors the remote path.
    QFile kept(store + "/wpan/7/1/x.mp4");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().toStdString() == video);

    // A terminate request must end the program with exit code 0 within 10 seconds.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
