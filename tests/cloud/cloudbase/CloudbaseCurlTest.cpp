/*
 * Checks the facade's curl-backed calls. When the curl plug-in is linked into the workDir,
 * getByCurl and postByCurl emit their finish signal before returning, and they sign with the
 * "phpclient" session key. When the plug-in is missing, neither call emits a signal or sends a
 * request.
 */
#include "CloudbaseFixture.h"
#include "SignalRecorder.h"

#include <QJsonArray>
#include <QTest>

namespace {

using ByCurl = CloudbaseFixture;

TEST_F(ByCurl, AnswersArriveThroughTheFacadeBeforeTheCallReturns)
{
    // The header says a new facade loads the plug-in, so the facade is rebuilt after the link is
    // made.
    reloadFacadeWithCurlgate();
    reply("GET", "/api/list", 200, "[1,2]");
    m_server->setRoute("POST", "/api/form", fakecloud::FakeCloudRouter::echoRoute());
    SignalRecorder recorder(m_object);
    m_cloud->getByCurl({ { "q", "a b" } }, "api/list", "", InterfaceCommon);
    // There is no waitFor here: the finish signal must already be recorded when getByCurl returns.
    ASSERT_EQ(recorder.names(), QStringList({ "finish" }));
    EXPECT_EQ(recorder.events[0].args[0].toString(), "api/list");
    EXPECT_EQ(recorder.events[0].args[1].toJsonObject(), QJsonObject({ { "returnData", QJsonArray { 1, 2 } } }));

    m_cloud->postByCurl({ { "v", "x y" } }, "api/form", "", InterfaceCommon);
    ASSERT_EQ(recorder.names(), QStringList({ "finish", "finish" }));
    EXPECT_EQ(recorder.events[1].args[1].toJsonObject().value("v").toString(), "x y");

    const auto requests = m_server->requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto &request : requests) {
        EXPECT_TRUE(request.authOk) << request.path;
        EXPECT_EQ(request.field("sessionkey"), "phpclient");
    }
}

TEST_F(ByCurl, WithoutThePlugInNothingIsSent)
{
    // The fixture's workDir holds no curl plug-in.
    reply("POST", "/api/form", 200, "{}");
    SignalRecorder recorder(m_object);
    m_cloud->postByCurl({}, "api/form", "", InterfaceCommon);
    m_cloud->getByCurl({}, "api/form", "", InterfaceCommon);
    // Gives any late asynchronous answer time to show up before silence is asserted.
    QTest::qWait(100);
    EXPECT_TRUE(recorder.events.isEmpty());
    EXPECT_EQ(m_server->requests().size(), 0u);
}

} // namespace
