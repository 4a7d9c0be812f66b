/*
 * Drives a panel against the fake cloud server and checks that each request reaches its own result
 * signal and carries the fields the panel sets itself. Routes are scripted on m_cloud before
 * initPanel builds the panel, and the recorded requests are read back afterwards through
 * requestsTo. The first test also switches the network off to check that feedback is refused on
 * the spot. The second test checks what a host looks up by name: the two qt_metacast targets, a
 * slot signature and the bundled translation file.
 */
#include "KsNetMonitor.h"
#include "PanelFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTranslator>

using PanelRequestsTest = PanelFixture;

TEST_F(PanelRequestsTest, AnswersReachTheirSignalsAndUsageEventsCarryTheAppUuid)
{
    // The bucket reply succeeds but names an empty bucket, so the test can check that the panel
    // keeps the bucketName it had before.
    m_cloud->setReply("GET", "/api/weike/bucket", 200, R"({"success":true,"data":{"bucket":{"bucket":""}}})");
    m_cloud->setReply("POST", "/api/weike/create", 200, R"({"success":false,"message":"no"})");
    fakecloud::Route feedback;
    // These two routes are told not to check authorisation, so the fake server answers feedback
    // and usage batches whatever header they carry.
    feedback.checkAuth = false;
    feedback.reply.body = R"({"success":true})";
    m_cloud->setRoute("POST", "/api/useraction/feedback", feedback);
    fakecloud::Route batch;
    batch.checkAuth = false;
    batch.reply.body = R"({"success":true})";
    m_cloud->setRoute("POST", "/api/useraction/batch", batch);
    // Usage events are expected to carry this value as info.uuid in place of any uuid the caller
    // passes. It is cleared at the end so later tests do not see it.
    qApp->setProperty("app_uuid", "app-uuid-1");
    KsClound *panel = initPanel();
    EXPECT_EQ(panel->getUploadPath(), QStringLiteral("/wpan//")) << "nobody logged in, no folder";

    QSignalSpy bucket(panel, &KsClound::sigBucketResult);
    const QString before = panel->bucketName();
    panel->getBucketForUpload(1);
    ASSERT_TRUE(waitFor(bucket, 1));
    EXPECT_EQ(panel->bucketName(), before) << "an empty bucket name changes nothing";

    QSignalSpy weike(panel, &KsClound::sigCreateWeikeResult);
    panel->createWeike({ { "name", "lesson" }, { "uid", "forged" } });
    ASSERT_TRUE(waitFor(weike, 1));
    EXPECT_FALSE(weike.at(0).at(0).toJsonObject().value("success").toBool());
    // Nobody is logged in, so the panel's uid is empty, and the request must carry that empty uid
    // rather than the caller's "forged" value.
    EXPECT_EQ(requestsTo("POST", "/api/weike/create").at(0).field("uid"), "")
        << "the panel's uid replaces the caller's";

    QSignalSpy submitted(panel, &KsClound::sgnlSubmitResult);
    panel->submitFeedback("works", "me@example.org");
    ASSERT_TRUE(waitFor(submitted, 1));
    EXPECT_TRUE(submitted.at(0).at(0).toBool());

    panel->addUserActionByQueue("id_test", QJsonObject { { "uuid", "caller" }, { "x", 1 } });
    // Usage events go out later in batches, so the recorded batch posts are polled for up to ten
    // seconds until one contains the action name.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto &r : requestsTo("POST", "/api/useraction/batch"))
                if (QString::fromStdString(r.field("actions")).contains("id_test"))
                    return true;
            return false;
        },
        10000));
    for (const auto &r : requestsTo("POST", "/api/useraction/batch")) {
        // The actions field is itself a JSON array in a string. Each id_test entry must carry the
        // app uuid, not the "caller" uuid passed in.
        const QJsonArray actions = QJsonDocument::fromJson(QByteArray::fromStdString(r.field("actions"))).array();
        for (const QJsonValue &a : actions) {
            if (a.toObject().value("action").toString() == QLatin1String("id_test"))
                EXPECT_EQ(a.toObject().value("info").toObject().value("uuid").toString(), QStringLiteral("app-uuid-1"));
        }
    }

    // Offline, feedback answers false at once and sends nothing.
    s_connectivity = 0;
    // Both the fixture's s_connectivity and the monitor's report drop to 0, and the test waits for
    // sgnlNetStatusChanged before trying to submit.
    panel->netMonitor()->reportConnectivity(0);
    QSignalSpy net(panel, &KsClound::sgnlNetStatusChanged);
    ASSERT_TRUE(waitFor(net, 1));
    submitted.clear();
    const std::size_t sent = requestsTo("POST", "/api/useraction/feedback").size();
    panel->submitFeedback("later", "");
    // The count is checked right after the call without waiting, so the false answer has to be
    // emitted synchronously.
    ASSERT_EQ(submitted.count(), 1);
    EXPECT_FALSE(submitted.at(0).at(0).toBool());
    // The pause lets any request that did go out reach the fake server before the counts are
    // compared.
    QTest::qWait(200);
    EXPECT_EQ(requestsTo("POST", "/api/useraction/feedback").size(), sent);
    qApp->setProperty("app_uuid", QVariant());
}

// What a host finds by name: the interface through qt_metacast, the avatar error slot, and the
// panel's translation file.
TEST_F(PanelRequestsTest, HostFindsTheInterfaceTheAvatarErrorSlotAndTheTranslations)
{
    KsClound *panel = initPanel();
    // The IKsClound pointer can differ from the object's address under multiple inheritance, so
    // the expected value is cast through the interface first.
    EXPECT_EQ(panel->qt_metacast("IKsClound"), static_cast<void *>(static_cast<IKsClound *>(panel)));
    EXPECT_EQ(panel->qt_metacast("KsClound"), static_cast<void *>(panel));
    EXPECT_GE(panel->metaObject()->indexOfSlot("onDownloadAvatarHttpError(QNetworkReply::NetworkError)"), 0);
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/rc/trans/kscloud_zh_CN.qm")));
    QTranslator texts;
    ASSERT_TRUE(texts.load(QStringLiteral(":/rc/trans/kscloud_zh_CN.qm")));
    EXPECT_EQ(texts.translate("KsFileDialog", "ID_RES_FOLDEREXIT"), QString::fromUtf8("文件夹已存在，是否覆盖"));
}
