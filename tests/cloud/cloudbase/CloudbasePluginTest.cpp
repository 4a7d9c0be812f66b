/*
 * Checks the plug-in's identity and the signed requests of asynchronous get and post. Each
 * answered call emits finish followed by finishInfo. The fake server confirms the signature for
 * each interface type: a session-key restauth digest for common calls, app-name signing for
 * statistics, and authcode or auth digests for the sister brand. Other cases cover the sister
 * brand falling back to the main host and calls that must send nothing at all.
 */
#include "CloudbaseFixture.h"
#include "SignalRecorder.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QTest>

namespace {

using Plugin = CloudbaseFixture;

TEST_F(Plugin, MetadataCastAndOneRootObject)
{
    // Reads the metadata stored in the plug-in file.
    const QJsonObject meta = m_loader->metaData();
    EXPECT_EQ(meta.value("IID").toString(), "Netcore.KsCloudbase.Plugin");
    EXPECT_EQ(meta.value("className").toString(), "KsCloudbase");
    EXPECT_EQ(meta.value("MetaData").toObject(), QJsonObject());

    // While the root lives, instance() returns the same object the fixture already holds.
    QObject *root = m_loader->instance();
    EXPECT_EQ(root, m_object);
    EXPECT_EQ(qobject_cast<IKsCloudbase *>(root), m_cloud);
    // qt_metacast succeeds for both the class name and the interface IID, so either name can be
    // used to cast.
    EXPECT_NE(root->qt_metacast("KsCloudbase"), nullptr);
    EXPECT_NE(root->qt_metacast("com.zum.tessel.IKsCloudbase/1.0"), nullptr);
}

TEST_F(Plugin, SignedGetPassesTheServersCheckAndAnswersTwice)
{
    m_server->setRoute("GET", "/api/echo", fakecloud::FakeCloudRouter::echoRoute());
    SignalRecorder recorder(m_object);
    // The keys arrive unsorted and one value needs encoding. This checks both the sorted signature
    // and that the server decodes the value back to the raw text.
    const QStringMap params { { "b", "2" }, { "a", "1" }, { "v", QString::fromUtf8("a b~c+d&\xC3\xA9") } };
    m_cloud->get(params, "api/echo", "", InterfaceCommon);

    // Two signals are expected: the plain finish signal and its WithInfo twin.
    ASSERT_TRUE(recorder.waitFor(2));
    ASSERT_EQ(recorder.names(), QStringList({ "finish", "finishInfo" }));
    const auto requests = m_server->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].authOk);
    EXPECT_EQ(requests[0].authScheme, "restauth");
    EXPECT_EQ(requests[0].field("v"), "a b~c+d&\xC3\xA9");
    EXPECT_EQ(requests[0].field("sessionkey"), "pcclient");

    const auto &finish = recorder.events[0].args;
    EXPECT_EQ(finish[0].toString(), "api/echo");
    EXPECT_EQ(finish[1].toJsonObject().value("v").toString(), params.value("v"));
    // The third finish argument is the full request URL, including its query.
    EXPECT_TRUE(finish[2].toString().startsWith(baseUrl() + "api/echo?"));
    const auto &info = recorder.events[1].args;
    EXPECT_EQ(info[0].value<QStringMap>(), params); // the caller's map, unsigned
    EXPECT_EQ(info[1].toString(), "api/echo");
    // Both signals carry the same parsed object.
    EXPECT_EQ(info[2].toJsonObject(), finish[1].toJsonObject());
}

TEST_F(Plugin, StatisticsAndSisterBrandSignaturesPass)
{
    m_server->setRoute("GET", "/rest/api/stat", fakecloud::FakeCloudRouter::echoRoute());
    m_server->setRoute("GET", "/oyla/api/device", fakecloud::FakeCloudRouter::echoRoute());
    m_server->setRoute("POST", "/oyla/api/login", fakecloud::FakeCloudRouter::echoRoute());
    SignalRecorder recorder(m_object);
    // Each call uses a different host and signing scheme, so three calls produce six signals.
    m_cloud->get({ { "event", "click" } }, "api/stat", "", InterfaceActionStatistic);
    m_cloud->get({ { "dcode", "a&b=c+d" }, { "accesstoken", "t#k" } }, "api/device", "", InterfaceOyla);
    m_cloud->post({ { "OylaLoginCode", "1" }, { "enstr", "x y+z" } }, "api/login", "", InterfaceOyla);
    ASSERT_TRUE(recorder.waitFor(6));
    // On failure, the message shows which signal names arrived instead.
    EXPECT_EQ(recorder.count("finishInfo"), 3) << recorder.names().join(',').toStdString();

    const auto requests = m_server->requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const auto &request : requests) {
        EXPECT_TRUE(request.authOk) << request.path;
        if (request.path == "/rest/api/stat") {
            EXPECT_EQ(request.field("appname"), kAppName);
        } else if (request.path == "/oyla/api/device") {
            // A GET to the sister brand is signed with the "authcode" field and keeps its values
            // raw, including "&", "=", "+" and "#".
            EXPECT_EQ(request.authScheme, "authcode");
            EXPECT_EQ(request.field("dcode"), "a&b=c+d");
            EXPECT_EQ(request.field("accesstoken"), "t#k");
        } else {
            // The login POST is signed with "auth"; the login-code marker is consumed and never
            // sent.
            EXPECT_EQ(request.authScheme, "auth");
            EXPECT_EQ(request.field("enstr"), "x y+z");
            EXPECT_FALSE(request.has("OylaLoginCode"));
            EXPECT_FALSE(request.has("authcode"));
        }
    }
}

TEST_F(Plugin, SisterBrandFallsBackToTheMainHost)
{
    // Rewrites version.ini with only cloudHost, so no sister-brand host is configured.
    QFile::remove(m_workDir.filePath("version.ini"));
    const QByteArray base = m_server->baseUrl().c_str();
    QFile file(m_workDir.filePath("version.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[versionInformation]\ncloudHost=" + base + "\n");
    file.close();
    m_server->setRoute("GET", "/api/device", fakecloud::FakeCloudRouter::echoRoute());
    SignalRecorder recorder(m_object);
    // The request goes to /api/device on the main host, not under /oyla/.
    m_cloud->get({ { "dcode", "d" } }, "api/device", "", InterfaceOyla);
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.names(), QStringList({ "finish", "finishInfo" }));
}

TEST_F(Plugin, UnknownTypeAndUnbuiltOperationsSendNothing)
{
    SignalRecorder recorder(m_object);
    // InterfaceType(4) and InterfaceType(9) are types the facade does not handle.
    m_cloud->get({}, "api/echo", "", InterfaceType(4));
    // This call has no curl plug-in linked, so it must send nothing.
    m_cloud->postByCurl({}, "api/echo", "", InterfaceCommon);
    // For an unhandled type, getBySync returns an empty object.
    EXPECT_EQ(m_cloud->getBySync({}, "api/echo", "", InterfaceType(9)), QJsonObject());
    // Waits so that any late request or signal would show up.
    QTest::qWait(200);
    EXPECT_TRUE(recorder.events.isEmpty());
    EXPECT_EQ(m_server->requests().size(), 0u);
}

} // namespace
