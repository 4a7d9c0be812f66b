/*
 * Exercises the process-wide cloud panel: one instance per process, usage events stamped with the
 * application's "app_uuid" property, immediate answers while nobody is logged in and the network
 * is down, and a single offline report from repeated init calls. All tests share that one panel,
 * so recorded user actions pile up across tests and each test reads only the last entry.
 */
#include "KsClound.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Keeps every online flag passed to netStatusChanged in order; the other callbacks ignore their
// arguments.
class CountingCallBack : public IKsClound::ICallBack
{
public:
    void error(qint32, qint32) override { }
    void onStoped() override { }
    void netStatusChanged(bool online) override { reports.append(online); }
    void loginWindowState(bool) override { }
    void userStatusChanged(bool, QString, QString) override { }
    QList<bool> reports;
};

// Casts the singleton's object to the concrete panel to reach its signals and userActions;
// OnePanelPerProcess checks that this cast is valid.
KsClound *panel()
{
    return static_cast<KsClound *>(IKsClound::getInstance()->getObject());
}

TEST(InterimCloudPanel, OnePanelPerProcess)
{
    IKsClound *first = IKsClound::getInstance();
    EXPECT_EQ(IKsClound::getInstance(), first);
    EXPECT_EQ(first->getObject(), first->getObject());
    // qt_metacast with a class name returns the object itself only when its meta-object is that
    // class or derives from it.
    EXPECT_EQ(first->getObject()->qt_metacast("KsClound"), static_cast<void *>(first->getObject()));
}

TEST(InterimCloudPanel, UsageEventCarriesTheApplicationsUuid)
{
    // The recorded action is expected to carry this property's value as "uuid", replacing the
    // caller's "caller", while other keys such as "type" pass through unchanged.
    qApp->setProperty("app_uuid", "0f1e2d3c");
    panel()->addUserActionByQueue("id_click_record", QJsonObject { { "uuid", "caller" }, { "type", 1 } });
    const auto actions = panel()->userActions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.last().first, "id_click_record");
    EXPECT_EQ(actions.last().second.value("uuid").toString(), "0f1e2d3c");
    EXPECT_EQ(actions.last().second.value("type").toInt(), 1);
}

// Nobody is logged in and there is no network: every answer comes at once, none is awaited.
TEST(InterimCloudPanel, AnswersAsNobodyLoggedInAndOffline)
{
    IKsClound *cloud = IKsClound::getInstance();
    QSignalSpy feedback(panel(), &KsClound::sgnlSubmitResult);
    QSignalSpy login(panel(), &KsClound::sgnlUserLoginResult);
    QSignalSpy errors(panel(), &KsClound::sgnlError);
    QSignalSpy state(panel(), &KsClound::sgnlLoginStateChanged);

    EXPECT_FALSE(cloud->checkLoginStatus());
    EXPECT_EQ(login.count(), 0);
    cloud->submitFeedback("text", "contact");
    ASSERT_EQ(feedback.count(), 1);
    EXPECT_FALSE(feedback.first().at(0).toBool());

    // Each transfer fails at once with one sgnlError holding its task id and a code, in call
    // order: the upload first, then the download with its empty local path.
    cloud->uploadFiles({ { "u1", { "/tmp/a.mp4", "/wpan/a.mp4" } } }, true);
    cloud->downloadFiles({ { "d1", { "", "/wpan/b.mp4" } } });
    ASSERT_EQ(errors.count(), 2);
    EXPECT_EQ(errors.at(0), (QList<QVariant> { "u1", 3 }));
    EXPECT_EQ(errors.at(1), (QList<QVariant> { "d1", 2 }));
    EXPECT_TRUE(cloud->isUploading(true));
    EXPECT_TRUE(cloud->isDownloading(true));
    EXPECT_TRUE(cloud->getUserInfo().isEmpty());
    // The expected value keeps the double slash, so the exact string returned is pinned.
    EXPECT_EQ(cloud->getUploadPath(), "/wpan//");

    // Logout succeeds even with nobody logged in, and it emits one state change to false and
    // records "id_click_logout".
    EXPECT_TRUE(cloud->logout());
    ASSERT_EQ(state.count(), 1);
    EXPECT_FALSE(state.first().at(0).toBool());
    EXPECT_EQ(panel()->userActions().last().first, "id_click_logout");
}

TEST(InterimCloudPanel, InitReportsOfflineOnceToEveryRegistration)
{
    IKsClound *cloud = IKsClound::getInstance();
    CountingCallBack callBack;
    // The same callback is registered twice, and two entries are expected in reports, so a
    // duplicate registration is not merged.
    cloud->addCallBack(&callBack);
    cloud->addCallBack(&callBack);
    QSignalSpy net(panel(), &KsClound::sgnlNetStatusChanged);
    cloud->init(nullptr);
    cloud->init(nullptr);
    // The offline report arrives asynchronously, so the test waits up to two seconds for it;
    // processEvents then runs any queued callback deliveries before the counts are checked.
    ASSERT_TRUE(net.wait(2000));
    QCoreApplication::processEvents();
    // Two init calls give one signal, so the second init sends no new report.
    EXPECT_EQ(net.count(), 1);
    EXPECT_EQ(callBack.reports, (QList<bool> { false, false }));
    EXPECT_FALSE(panel()->isOnline());
}

} // namespace
