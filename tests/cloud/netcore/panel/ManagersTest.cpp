/*
 * Tests two cloud managers. RecordingHttp implements IKsCloudbase by storing each post and get
 * call and doing nothing for the other calls. KsUserActionManager is checked for sending actions
 * in batches of the upload size and for a bounded queue. KsCloudDriveManager is checked for
 * answering each request once, even with no HTTP object, and for matching list answers to the
 * folder it asked about.
 */
#include "IKsCloudbase.h"
#include "KsCloudDriveManager.h"
#include "KsUserActionManager.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using StringMap = QMap<QString, QString>;

namespace {

// Records the requests the managers send, answering nothing.
class RecordingHttp : public QObject, public IKsCloudbase
{
public:
    // One stored call: parameters, API path and interface type; the URL-like third argument is not
    // kept.
    struct Sent
    {
        QStringMap params;
        QString api;
        InterfaceType type;
    };
    QObject *getObject() override { return this; }
    void setParams(const QJsonObject &) override { }
    void post(const QStringMap &params, const QString &api, const QString &, InterfaceType type) override
    {
        sent.push_back({ params, api, type });
    }
    void get(const QStringMap &params, const QString &api, const QString &, InterfaceType type) override
    {
        sent.push_back({ params, api, type });
    }
    // The other request kinds are dropped, so sent holds only post and get calls.
    void del(const QStringMap &, const QString &, const QString &, InterfaceType) override { }
    void put(const QStringMap &, const QString &, const QString &, const QString &, InterfaceType) override { }
    void postByCurl(const QStringMap &, const QString &, const QString &, InterfaceType) override { }
    void getByCurl(const QStringMap &, const QString &, const QString &, InterfaceType) override { }
    QJsonObject getBySync(const QStringMap &, const QString &, const QString &, InterfaceType) override { return {}; }
    void postWithFile(const QStringMap &, const QStringMap &, const QString &, const QString &, InterfaceType) override
    { }
    std::vector<Sent> sent;
};

} // namespace

TEST(UserActionManager, SendsBatchesOfTheUploadSizeAndBoundsItsQueue)
{
    RecordingHttp http;
    KsUserActionManager manager(&http, nullptr);
    manager.init("key", "TavoZeb", "1.0");
    manager.setUploadSize(0); // at least one per batch
    // With the size set to 0 a single action is sent at once, tagged InterfaceActionStatistic, and
    // appName carries the second init argument.
    manager.addUserAction("a", QJsonObject());
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].type, InterfaceActionStatistic);
    EXPECT_EQ(http.sent[0].params.value("appName"), QStringLiteral("TavoZeb"));

    http.sent.clear();
    manager.setUploadSize(3);
    manager.addUserAction("b", QJsonObject());
    manager.addUserAction("c", QJsonObject());
    // Two actions under a size of 3 stay queued.
    EXPECT_TRUE(http.sent.empty());
    manager.addUserAction("d", QJsonObject { { "k", "v" } });
    ASSERT_EQ(http.sent.size(), 1u);
    // The batch travels as JSON array text in the "actions" parameter, in the order the actions
    // were added.
    const QJsonArray actions = QJsonDocument::fromJson(http.sent[0].params.value("actions").toUtf8()).array();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions.at(2).toObject().value("action").toString(), QStringLiteral("d"));
    EXPECT_EQ(manager.queued(), 0);

    // A size above the cap means nothing is sent, so adding five more than kMaxQueued shows the
    // queue stopping at the cap.
    manager.setUploadSize(KsUserActionManager::kMaxQueued + 10);
    for (int i = 0; i < KsUserActionManager::kMaxQueued + 5; ++i)
        manager.addUserAction("e", QJsonObject());
    EXPECT_EQ(manager.queued(), KsUserActionManager::kMaxQueued);
}

TEST(CloudDriveManager, AnswersEveryRequestOnceEvenWithoutHttpManager)
{
    // QSignalSpy can only store QMap arguments once their metatype is registered under this name.
    qRegisterMetaType<StringMap>("QMap<QString,QString>");
    // No HTTP object: every request still has to be answered, with failure.
    KsCloudDriveManager drive(nullptr, nullptr);
    QSignalSpy created(&drive, &KsCloudDriveManager::sglCreateFile);
    QSignalSpy listed(&drive, &KsCloudDriveManager::sglgetFileAndFolderInfo);
    QSignalSpy folders(&drive, &KsCloudDriveManager::sglPanFolderInfos);
    drive.createFile("m1", "", "7", "42", "", "/wpan/42/7/a.mp4", "a.mp4", "10", "mp4", "00");
    drive.requestFileAndFolderInfo("42", "7");
    drive.requestPanFolderInfos("42");
    EXPECT_EQ(created.count(), 0) << "answers come from the event loop";
    ASSERT_TRUE(QTest::qWaitFor([&] { return created.count() && listed.count() && folders.count(); }, 5000));
    // A little more time, so a second answer to any request would be counted.
    QTest::qWait(50);
    ASSERT_EQ(created.count(), 1);
    EXPECT_FALSE(created.at(0).at(0).toBool());
    // The failed create echoes the messageID it was given, so the caller can match the answer to
    // its request.
    EXPECT_EQ(created.at(0).at(1).value<StringMap>().value("messageID"), QStringLiteral("m1"));
    ASSERT_EQ(listed.count(), 1);
    const auto info = listed.at(0).at(1).value<StringMap>();
    EXPECT_EQ(info.value("folder_id"), QStringLiteral("7"));
    // success is the string "false" in the map, not a bool.
    EXPECT_EQ(info.value("success"), QStringLiteral("false"));
    EXPECT_EQ(folders.count(), 1);
}

TEST(CloudDriveManager, ListingNamesTheFolderAskedAndIgnoresOthersAnswers)
{
    qRegisterMetaType<StringMap>("QMap<QString,QString>");
    RecordingHttp http;
    KsCloudDriveManager drive(&http, nullptr);
    QSignalSpy listed(&drive, &KsCloudDriveManager::sglgetFileAndFolderInfo);
    // An empty folder id is sent as "0".
    drive.requestFileAndFolderInfo("42", "");
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].api, QStringLiteral("api/pan/list"));
    EXPECT_EQ(http.sent[0].params.value("folder_id"), QStringLiteral("0"));
    // onFinished is called by name. An answer for another API, here api/weike/create, must not
    // produce a listing.
    QMetaObject::invokeMethod(&drive, "onFinished", Q_ARG(QStringMap, (QStringMap { { "uid", "9" } })),
        Q_ARG(QString, "api/weike/create"), Q_ARG(QJsonObject, QJsonObject()), Q_ARG(QString, ""));
    EXPECT_EQ(listed.count(), 0);
    // The matching answer is passed the parameters of the request that was sent, so the manager
    // can tell which folder it lists.
    QMetaObject::invokeMethod(&drive, "onFinished", Q_ARG(QStringMap, http.sent[0].params),
        Q_ARG(QString, "api/pan/list"),
        Q_ARG(QJsonObject, QJsonObject({ { "success", true }, { "data", QJsonObject { { "files", QJsonArray() } } } })),
        Q_ARG(QString, ""));
    ASSERT_EQ(listed.count(), 1);
    // The emitted map names folder "0", the folder that was asked for, and success becomes the
    // string "true".
    EXPECT_EQ(listed.at(0).at(1).value<StringMap>().value("folder_id"), QStringLiteral("0"));
    EXPECT_EQ(listed.at(0).at(1).value<StringMap>().value("success"), QStringLiteral("true"));
}
