/*
 * Drives the update window end to end against a fake cloud server with a TLS front and a scripted
 * in-process service, checking which stack pages appear, which service requests go out and how the
 * window ends. Each test sets the version reply or the service's scripted answers, calls start()
 * to build the page, then waits on the recorded page indices and on the requests the fake
 * received. The helpers here build version replies and service check answers, and can shorten the
 * wait bounds. Tests that loop over cases reset the page, network manager and fake at the end of
 * each pass, so the next start() builds fresh ones from the changed properties.
 */
#include "FakeCloudServer.h"
#include "FakeCloudTls.h"
#include "KsNetWorkManager.h"
#include "KsStopDownloadWidget.h"
#include "KsUpdateData.h"
#include "UpdateWindowFixture.h"

#include <QJsonDocument>
#include <QLabel>
#include <QProgressBar>
#include <QSettings>
#include <QTest>
#include <QToolButton>

namespace {

const QJsonObject kMsg { { "customField_1", "$appname" } };

// Extends the shared window fixture with builders for version replies and service check answers,
// and with lookups of named labels and the progress bar. m_reply keeps the last reply built, so a
// test can compare it with the reference text the page sends.
class UpdateFlowTest : public UpdateWindowFixture
{
protected:
    // A newer main application (2.1.0) whose reply lists the given references.
    void replyNewer(const QJsonArray &references = QJsonArray(), const QString &version = "2.1.0")
    {
        // The tests below expect the package file name up to its first dot to become the main
        // download's appname, so "dl/TavoZeb_2.1.exe" is sent as "TavoZeb_2".
        m_reply = QJsonObject { { "success", true },
            { "data",
                QJsonObject { { "firewareurl", tlsUrl("dl/TavoZeb_2.1.exe") }, { "firewarename", "Tavo Zeb" },
                    { "version", version }, { "reference", references } } } };
        // Kept in m_reply as well, because the main download's reference field is expected to be
        // this whole reply as indented JSON.
        setVersionReply(m_reply);
    }
    // The service's check answer for the product with a reference text.
    static QJsonObject checkFinish(const QString &appName, const QString &version, const QJsonArray &references)
    {
        // The reference member is a string holding the JSON text of {"data": ...}, not a nested
        // object; the appName argument lets a test answer for a different application.
        const QJsonObject data { { "firewarename", "Tavo Zeb" }, { "reference", references } };
        return QJsonObject { { "eventid", "ID_Check_Finish" }, { "appname", appName }, { "version", version },
            { "reference", QString::fromUtf8(QJsonDocument(QJsonObject { { "data", data } }).toJson()) } };
    }
    QLabel *label(const char *name) const { return m_page->findChild<QLabel *>(name); }
    // Short bounds, and a cloud that never answers the version check.
    void startUnanswered()
    {
        // All three waits end after 300 ms, so the fallback pages arrive quickly instead of after
        // the fixture's 20 s bounds.
        KsUpdateMainPage::WaitBounds bounds;
        bounds.directCheckMs = 300;
        bounds.serviceCheckMs = 300;
        bounds.transferMs = 300;
        KsUpdateMainPage::setWaitBounds(bounds);
        // A silent route takes the version check but never replies, so only the page's own
        // direct-check bound can end that wait.
        fakecloud::Route silent;
        silent.silent = true;
        m_cloud->setRoute("GET", "/api/firewares/upwarenew", silent);
        start();
    }
    QProgressBar *bar() const { return m_page->findChild<QProgressBar *>("progressBar"); }

    QJsonObject m_reply;
};

} // namespace

// The reply lists RefB before RefA, yet RefA goes out first. Each reference is sent only after the
// previous install result arrives, and the main package goes last. The page trace is 1, 6, then
// one 0, 2 pair for each of the three downloads, and ends on 4.
TEST_F(UpdateFlowTest, OnlineReferencesGoFirstInKeyOrderEachAfterTheLastInstallThenTheMain)
{
    replyNewer({ reference(tlsUrl("dl/RefB.exe"), "Ref B", "1.0"), reference(tlsUrl("dl/RefA.exe"), "Ref A", "1.0") });
    // For each ID_update_To_Server the scripted service answers with progress, a finished download
    // and install result 0, so every transfer runs to completion.
    start(QJsonObject { { "events", QJsonObject { { "ID_update_To_Server", downloadGoesThrough() } } } });
    ASSERT_TRUE(waitForPages({ 1, 6 }));
    EXPECT_EQ(label("newVersionLabel")->text(), "2.1.0");
    EXPECT_EQ(label("currentVersionLabel")->text(), "2.0.9");
    // Online, the direct cloud answer decides, and the service is never asked for the version.
    EXPECT_TRUE(requests("ID_Update_New_Version").isEmpty());

    click("ID_UPDATE_NOW");
    ASSERT_TRUE(waitForPages({ 1, 6, 0, 2, 0, 2, 0, 2, 4 }));
    const QList<QJsonObject> sent = requests("ID_update_To_Server");
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0],
        (QJsonObject { { "url", tlsUrl("dl/RefA.exe") }, { "appname", "RefA" }, { "displayname", "Ref A" },
            { "version", "1.0" } }));
    EXPECT_EQ(sent[1].value("appname").toString(), "RefB");
    EXPECT_EQ(sent[2].value("appname").toString(), "TavoZeb_2");
    EXPECT_EQ(sent[2].value("url").toString(), tlsUrl("dl/TavoZeb_2.1.exe"));
    // The main download carries the whole cloud reply, serialized by toJson in its default
    // indented form, as its reference text.
    EXPECT_EQ(sent[2].value("reference").toString(), QString::fromUtf8(QJsonDocument(m_reply).toJson()));

    // Each request is the Base64 of the indented JSON with exactly the two members; the service
    // answers "ID_Install_Finish" 0 before the next one goes out.
    QStringList order;
    for (const QJsonObject &message : m_fake->received())
        order << message.value("eventid").toString();
    EXPECT_EQ(order, (QStringList { "ID_update_To_Server", "ID_update_To_Server", "ID_update_To_Server" }));
    // m_link->sent holds each raw text the page handed to the link.
    for (const QString &text : m_link->sent) {
        const QByteArray json = QByteArray::fromBase64(text.toLatin1());
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        // Re-serializing the parsed object must give the same bytes, so the page sends exactly
        // indented JSON with nothing around it.
        EXPECT_EQ(json, QJsonDocument(object).toJson(QJsonDocument::Indented));
        EXPECT_EQ(object.keys(), (QStringList { "eventid", "property" }));
    }
    EXPECT_FALSE(m_page->isClosing());
    click("ID_FINISHED");
    EXPECT_TRUE(m_page->isClosing());
}

// With the reachability probe pointed at a closed port, the page asks the service instead. An
// answer for another appname, text that is not Base64, and Base64 of cut-off JSON all leave the
// trace at just page 1.
TEST_F(UpdateFlowTest, OfflineTheServiceDecidesAndForeignOrBrokenTextsChangeNothing)
{
    setOnline(false);
    start();
    ASSERT_TRUE(waitForRequests("ID_Update_New_Version", 1));
    // The service is asked with the product model and the build version, which has no leading V,
    // unlike regeditversion.
    EXPECT_EQ(requests("ID_Update_New_Version")[0], (QJsonObject { { "appname", "TavoZeb" }, { "version", "2.0.9" } }));
    EXPECT_EQ(label("searchTipLabel")->text(), "ID_SEARCHING_VERSION_10SEC");
    // The close button stays disabled while the service check is pending.
    EXPECT_FALSE(m_page->findChild<QWidget *>("closeBtn")->isEnabled());

    m_fake->sendEvent(checkFinish("OtherApp", "9.0", QJsonArray()));
    m_link->inject("%%% not base64 %%%");
    m_link->inject(QString::fromLatin1(QByteArray("{\"eventid\": \"ID_Check_Finish\",").toBase64()));
    // 200 ms gives the three texts time to be handled before the trace is checked.
    QTest::qWait(200);
    EXPECT_EQ(m_pages, (std::vector<int> { 1 }));

    // A matching newer answer fills the download list from its references only. The main app gets
    // no url, just the display name taken from the reference data.
    m_fake->sendEvent(checkFinish("TavoZeb", "2.1.0", { reference(tlsUrl("dl/RefA.exe"), "Ref A", "1.0") }));
    ASSERT_TRUE(waitForPages({ 1, 6 }));
    EXPECT_TRUE(m_page->findChild<QWidget *>("closeBtn")->isEnabled());
    EXPECT_EQ(m_page->updateData()->downloadList().keys(), QStringList { "RefA" });
    EXPECT_EQ(m_page->updateData()->mainAppValue("url"), "");
    EXPECT_EQ(m_page->updateData()->mainAppValue("displayname"), "Tavo Zeb");
}

// The service reports 2.0.9, the same as the build version, so the trace goes from 1 to 8 and no
// update is offered.
TEST_F(UpdateFlowTest, ServiceVersionEqualToTheLocalOneShowsTheNetworkNotice)
{
    setOnline(false);
    start(QJsonObject { { "events",
        QJsonObject { { "ID_Update_New_Version", QJsonArray { answer(checkFinish("TavoZeb", "2.0.9", {})) } } } } });
    EXPECT_TRUE(waitForPages({ 1, 8 }));
}

// The label shows the raw percent, but a positive value draws a bar of at least 4. A trace of 0,
// 2, 57 gives bars 0, 4, 57, and a negative value is ignored, leaving 57% and 57.
TEST_F(UpdateFlowTest, ProgressShowsPositiveValuesWithABarOfAtLeastFour)
{
    replyNewer();
    start();
    ASSERT_TRUE(waitForPages({ 1, 6 }));
    click("ID_UPDATE_NOW");
    ASSERT_TRUE(waitForRequests("ID_update_To_Server", 1));
    ASSERT_EQ(currentPage(), 0);
    EXPECT_EQ(label("downloadTextLabel")->text(), "ID_SOFTWARE_DOWNLOADING_NOTICE_MAIN");
    struct Step
    {
        int progress;
        QString label;
        int bar;
    };
    for (const Step &step :
        { Step { 0, "0%", 0 }, Step { 2, "2%", 4 }, Step { 57, "57%", 57 }, Step { -3, "57%", 57 } }) {
        // The key is spelled "progess" here, and customField_1 must equal the running download's
        // appname for the page to take the event.
        m_fake->sendEvent(QJsonObject { { "eventid", "ID_Server_Progress" },
            { "msg", QJsonObject { { "customField_1", "TavoZeb_2" } } }, { "progess", step.progress } });
        // Events go through the link's signal, so a short wait lets each one be applied before
        // checking.
        QTest::qWait(50);
        EXPECT_EQ(label("percentLabel")->text(), step.label) << step.progress;
        EXPECT_EQ(bar()->value(), step.bar) << step.progress;
    }
    // Another download's progress is not ours.
    m_fake->sendEvent(QJsonObject { { "eventid", "ID_Server_Progress" },
        { "msg", QJsonObject { { "customField_1", "Other" } } }, { "progess", 90 } });
    QTest::qWait(50);
    EXPECT_EQ(bar()->value(), 57);
}

TEST_F(UpdateFlowTest, ClosingTheMainDownloadAsksFirstAndStopsIt)
{
    replyNewer();
    start();
    ASSERT_TRUE(waitForPages({ 1, 6 }));
    click("ID_UPDATE_NOW");
    ASSERT_TRUE(waitForRequests("ID_update_To_Server", 1));

    // A close from the system asks too; cancelling keeps the download and the dialog.
    m_page->close();
    ASSERT_NE(m_page->stopDialog(), nullptr);
    EXPECT_TRUE(m_page->stopDialog()->isVisible());
    EXPECT_FALSE(m_page->isClosing());
    m_page->stopDialog()->findChild<QToolButton *>("ID_TIPS_CANCEL")->click();
    EXPECT_FALSE(m_page->stopDialog()->isVisible());

    // The dialog closed by the system deletes itself; the finished download must not delete it again.
    m_page->close();
    // The dialog deletes itself on close, and the page's pointer to it must become null.
    m_page->stopDialog()->close();
    QTest::qWait(20);
    EXPECT_EQ(m_page->stopDialog(), nullptr);

    // Confirming with OK starts closing and sends exactly one stop request naming the main
    // package's url and appname.
    m_page->close();
    ASSERT_NE(m_page->stopDialog(), nullptr);
    m_page->stopDialog()->findChild<QToolButton *>("ID_TIPS_OK")->click();
    EXPECT_TRUE(m_page->isClosing());
    ASSERT_TRUE(waitForRequests("ID_Stop_Update_To_Server", 1));
    EXPECT_EQ(requests("ID_Stop_Update_To_Server")[0],
        (QJsonObject { { "url", tlsUrl("dl/TavoZeb_2.1.exe") }, { "appname", "TavoZeb_2" } }));
}

// Closing while a reference downloads starts closing at once, opens no stop dialog and sends no
// stop request.
TEST_F(UpdateFlowTest, ClosingAReferenceDownloadSendsNothing)
{
    replyNewer({ reference(tlsUrl("dl/RefA.exe"), "Ref A", "1.0") });
    start();
    ASSERT_TRUE(waitForPages({ 1, 6 }));
    click("ID_UPDATE_NOW");
    ASSERT_TRUE(waitForRequests("ID_update_To_Server", 1));
    EXPECT_EQ(label("downloadTextLabel")->text(), "ID_SOFTWARE_DOWNLOADING_NOTICE_REF");
    // The close button is disabled during a reference download.
    EXPECT_FALSE(m_page->findChild<QWidget *>("closeBtn")->isEnabled());
    m_page->close();
    EXPECT_TRUE(m_page->isClosing());
    EXPECT_EQ(m_page->stopDialog(), nullptr);
    QTest::qWait(50);
    EXPECT_TRUE(requests("ID_Stop_Update_To_Server").isEmpty());
}

// Each case sets the cloud status, the installed version and the newupdate flag. A 401 ends on
// page 9. An installed V2.1.0 ends on page 5 with the newest-version tip. With newupdate set, the
// trace stops at 1 and the page closes after handing over.
TEST_F(UpdateFlowTest, DirectAnswersDecideThePage)
{
    struct Case
    {
        const char *name;
        int status;
        QString regeditVersion;
        bool newUpdate;
        std::vector<int> pages;
    };
    const Case cases[] = {
        { "refused signature", 401, "V2.0.9", false, { 1, 9 } },
        { "already installed", 200, "V2.1.0", false, { 1, 5 } },
        { "handed to the app centre", 200, "V2.0.9", true, { 1 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_pages.clear();
        replyNewer();
        // Any status other than 200 replaces the newer reply with an error body.
        if (c.status != 200)
            setVersionReply(QJsonObject { { "error", "refused" } }, c.status);
        qApp->setProperty("regeditversion", c.regeditVersion);
        qApp->setProperty("newupdate", c.newUpdate);
        start();
        if (c.newUpdate) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->isClosing(); }, 15000));
            ASSERT_FALSE(m_link->sent.isEmpty());
            // The last text sent is the Base64 of a command addressed to ID_APP_CENTER, carrying
            // the product model and the registry version.
            const QJsonObject command
                = QJsonDocument::fromJson(QByteArray::fromBase64(m_link->sent.last().toLatin1())).object();
            EXPECT_EQ(command,
                (QJsonObject { { "from", "ID_UPDATE" }, { "to", "ID_APP_CENTER" }, { "event", "ID_SOFTWARE_UPDATE" },
                    { "property", QJsonObject { { "softname", "TavoZeb" }, { "version", "V2.0.9" } } } }));
        } else {
            EXPECT_TRUE(waitForPages(c.pages));
        }
        if (c.regeditVersion == "V2.1.0")
            EXPECT_EQ(label("newestTipLabel")->text(), "ID_SOFTWARE_ISNEWEST_TIP2");
        // The page goes first, then the manager and the fake; the next pass's start() builds them
        // all again.
        m_page.reset();
        m_manager.reset();
        m_fake.reset();
    }
}

// With 300 ms bounds and a cloud that never replies, the page falls back to the service. The
// service's own bound then ends the trace on 8, with close enabled.
TEST_F(UpdateFlowTest, SilentOrStuckWaitsEndAtTheirBounds)
{
    // The cloud never answers: the service is asked instead; the service never answers either.
    startUnanswered();
    ASSERT_TRUE(waitForRequests("ID_Update_New_Version", 1));
    EXPECT_TRUE(waitForPages({ 1, 8 }));
    EXPECT_TRUE(m_page->findChild<QWidget *>("closeBtn")->isEnabled());
    // The held request is let go before the network centre waits for its worker.
    m_page.reset();
    m_tls->stop();
    m_cloud->stop();
    m_manager.reset();
}

// A service answer that arrives after its bound has already produced page 8 still moves the page
// to 6.
TEST_F(UpdateFlowTest, AServiceAnswerAfterItsBoundIsStillHandled)
{
    startUnanswered();
    ASSERT_TRUE(waitForRequests("ID_Update_New_Version", 1));
    ASSERT_TRUE(waitForPages({ 1, 8 }));
    m_fake->sendEvent(checkFinish("TavoZeb", "2.1.0", QJsonArray()));
    EXPECT_TRUE(waitForPages({ 1, 8, 6 })) << "the newer version is offered after all";
    // A second late answer, with 2.2.0, is ignored.
    m_fake->sendEvent(checkFinish("TavoZeb", "2.2.0", QJsonArray()));
    QTest::qWait(100);
    EXPECT_EQ(currentPage(), 6) << "only the first late answer counts";
    m_page.reset();
    m_tls->stop();
    m_cloud->stop();
    m_manager.reset();
}

TEST_F(UpdateFlowTest, StuckDownloadShowsTheErrorRowAndAStuckInstallTheFailedPage)
{
    replyNewer();
    const QJsonObject msg { { "customField_1", "$appname" } };
    // This script finishes the download but never sends an install result.
    start(QJsonObject { { "events",
        QJsonObject { { "ID_update_To_Server",
            QJsonArray { answer({ { "eventid", "ID_Server_Finished" }, { "msg", msg }, { "result", true } }) } } } } });
    ASSERT_TRUE(waitForPages({ 1, 6 }));
    // The transfer bound is shortened only once the first pages are up, so the version check keeps
    // the fixture's long bound.
    KsUpdateMainPage::WaitBounds bounds;
    bounds.transferMs = 300;
    KsUpdateMainPage::setWaitBounds(bounds);
    click("ID_UPDATE_NOW");
    // After 0 and 2, the missing install result runs out the 300 ms bound and the trace ends on 3.
    EXPECT_TRUE(waitForPages({ 1, 6, 0, 2, 3 }));

    // Retry after a silent download: the error row.
    m_fake.reset();
    m_pages.clear();
    start();
    ASSERT_TRUE(waitForPages({ 1, 6 }));
    click("ID_UPDATE_NOW");
    ASSERT_TRUE(waitForRequests("ID_update_To_Server", 1));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_page->findChild<QWidget *>("errorRow")->isVisibleTo(m_page.get()); }, 5000));
    EXPECT_EQ(currentPage(), 0);
}

// A package goes to the service only when its url is https on the update host, or when a sha256
// arrived in a reply fetched over https. Otherwise nothing is sent, and the error row shows
// ID_PACKAGE_CHECK_FAIL.
TEST_F(UpdateFlowTest, OnlyVerifiablePackagesAreHandedToTheService)
{
    struct Case
    {
        const char *name;
        QString url;
        QString sha256;
        bool handed;
        bool answerOverHttps = true;
    };
    const Case cases[] = {
        { "plain http", plainUrl("dl/TavoZeb_2.1.exe"), QString(), false },
        { "host outside the list", "https://localhost:1/dl/TavoZeb_2.1.exe", QString(), false },
        { "https on the update host", tlsUrl("dl/TavoZeb_2.1.exe"), QString(), true },
        { "plain http with a digest", plainUrl("dl/TavoZeb_2.1.exe"), QString(64, 'a'), true },
        { "plain http with a digest of a plain answer", plainUrl("dl/TavoZeb_2.1.exe"), QString(64, 'a'), false,
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_pages.clear();
        // For the last case the version check itself goes over plain http, and the downloadHosts
        // setting allows 127.0.0.1.
        if (!c.answerOverHttps) {
            // Downloads stay allowed from the https host only.
            QSettings(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "TavoSoftwareUpdate")
                .setValue("downloadHosts", QStringList { "127.0.0.1" });
        }
        QJsonObject data { { "firewareurl", c.url }, { "firewarename", "Tavo Zeb" }, { "version", "2.1.0" } };
        if (!c.sha256.isEmpty())
            data.insert("sha256", c.sha256);
        setVersionReply(QJsonObject { { "success", true }, { "data", data } });
        if (!c.answerOverHttps)
            qApp->setProperty("host", plainUrl(""));
        start();
        ASSERT_TRUE(waitForPages({ 1, 6 }));
        click("ID_UPDATE_NOW");
        QTest::qWait(100);
        EXPECT_EQ(requests("ID_update_To_Server").size(), c.handed ? 1 : 0);
        EXPECT_EQ(m_page->findChild<QWidget *>("errorRow")->isVisibleTo(m_page.get()), !c.handed);
        if (!c.handed)
            EXPECT_EQ(m_page->findChild<QLabel *>("errorText")->text(), QObject::tr("ID_PACKAGE_CHECK_FAIL"));
        // Host and downloadHosts are restored every pass, so later cases see the https host and no
        // host list.
        qApp->setProperty("host", tlsUrl(""));
        QSettings(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "TavoSoftwareUpdate")
            .remove("downloadHosts");
        // A digest from the reply is passed on unchanged in the request.
        if (c.handed && !c.sha256.isEmpty())
            EXPECT_EQ(requests("ID_update_To_Server")[0].value("sha256").toString(), c.sha256);
        m_page.reset();
        m_manager.reset();
        m_fake.reset();
    }
}

// With autoupdate false, every case must end by closing, and the page must never have been visible
// at any recorded page change.
TEST_F(UpdateFlowTest, SilentRunsShowNothingAndEndAfterEveryEndState)
{
    const QJsonObject msg { { "customField_1", "$appname" } };
    struct Case
    {
        const char *name;
        QString regeditVersion;
        QJsonArray downloadAnswers;
        int updateRequests;
    };
    // An already installed version sends no download request. The other cases send exactly one,
    // whatever the download or install result.
    const Case cases[] = {
        { "installed already", "V2.1.0", QJsonArray(), 0 },
        { "download fails", "V2.0.9",
            QJsonArray { answer({ { "eventid", "ID_Server_Finished" }, { "msg", msg }, { "result", false } }) }, 1 },
        { "installed now", "V2.0.9", downloadGoesThrough(), 1 },
        { "install fails", "V2.0.9",
            QJsonArray { answer({ { "eventid", "ID_Server_Finished" }, { "msg", msg }, { "result", true } }),
                answer({ { "eventid", "ID_Install_Finish" }, { "appname", "$appname" }, { "result", 3 } }) },
            1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_everVisible = false;
        m_pages.clear();
        setProperties(false);
        qApp->setProperty("regeditversion", c.regeditVersion);
        replyNewer();
        start(QJsonObject { { "events", QJsonObject { { "ID_update_To_Server", c.downloadAnswers } } } });
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_page->isClosing(); }, 15000));
        EXPECT_EQ(requests("ID_update_To_Server").size(), c.updateRequests);
        EXPECT_FALSE(m_everVisible);
        EXPECT_FALSE(m_page->isVisible());
        m_page.reset();
        m_manager.reset();
        m_fake.reset();
    }
}

// A silent run with newupdate set starts closing inside start() itself, before any service text or
// cloud request.
TEST_F(UpdateFlowTest, NewTypeSilentRunQuitsBeforeAnything)
{
    setProperties(false);
    qApp->setProperty("newupdate", true);
    replyNewer();
    start();
    EXPECT_TRUE(m_page->isClosing());
    QTest::qWait(100);
    EXPECT_TRUE(m_link->sent.isEmpty());
    EXPECT_EQ(m_cloud->requests().size(), 0u);
}

// A stop dialog that closed itself is gone before the download ends. One still open when
// ID_Server_Finished moves the page to 2 is removed with it: no KsStopDownloadWidget child is
// left, and close stays disabled.
TEST_F(UpdateFlowTest, AStopDialogThatClosedItselfIsNotDeletedAgainWhenTheDownloadEnds)
{
    replyNewer();
    start();
    ASSERT_TRUE(waitForPages({ 1, 6 }));
    click("ID_UPDATE_NOW");
    ASSERT_TRUE(waitForRequests("ID_update_To_Server", 1));
    m_page->close();
    ASSERT_NE(m_page->stopDialog(), nullptr);
    m_page->stopDialog()->close();
    QTest::qWait(20);
    EXPECT_EQ(m_page->stopDialog(), nullptr);
    // And one still open when the download ends goes with it.
    m_page->close();
    ASSERT_NE(m_page->stopDialog(), nullptr);
    m_fake->sendEvent(QJsonObject { { "eventid", "ID_Server_Finished" },
        { "msg", QJsonObject { { "customField_1", "TavoZeb_2" } } }, { "result", true } });
    EXPECT_TRUE(waitForPage(2));
    QTest::qWait(20);
    EXPECT_EQ(m_page->stopDialog(), nullptr);
    EXPECT_EQ(m_page->findChildren<KsStopDownloadWidget *>().size(), 0);
    EXPECT_FALSE(m_page->findChild<QWidget *>("closeBtn")->isEnabled());
}

// A failed ID_Server_Finished whose msg carries checkFailed shows ID_PACKAGE_CHECK_FAIL; without
// that flag the error row shows ID_DOWNLOAD_FAIL.
TEST_F(UpdateFlowTest, APackageThatFailsItsCheckSaysSoNotDownloadFailed)
{
    for (const bool checkFailed : { true, false }) {
        SCOPED_TRACE(checkFailed);
        replyNewer();
        QJsonObject msg { { "customField_1", "$appname" } };
        if (checkFailed)
            msg.insert("checkFailed", true);
        m_pages.clear();
        start(QJsonObject { { "events",
            QJsonObject { { "ID_update_To_Server",
                QJsonArray {
                    answer({ { "eventid", "ID_Server_Finished" }, { "msg", msg }, { "result", false } }) } } } } });
        ASSERT_TRUE(waitForPages({ 1, 6 }));
        click("ID_UPDATE_NOW");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_page->findChild<QWidget *>("errorRow")->isVisibleTo(m_page.get()); }, 10000));
        EXPECT_EQ(m_page->findChild<QLabel *>("errorText")->text(),
            QObject::tr(checkFailed ? "ID_PACKAGE_CHECK_FAIL" : "ID_DOWNLOAD_FAIL"));
        m_page.reset();
        m_manager.reset();
        m_fake.reset();
    }
}
