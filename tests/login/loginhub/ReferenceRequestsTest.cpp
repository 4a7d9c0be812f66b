// Caches, the school-search window and the reference lists.
#include "LoginApiFixture.h"

#include "ScopedEnv.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

// The cloud's grade list is cached per subject: one request answers the later asks at once, and
// gradeIdByName only knows names after that answer.
TEST_F(LoginApiFixture, CachedSubjectAnswersGradesWithoutARequest)
{
    m_cloud->setReply("GET", "/api/res/classBySubjectid", 200,
        R"({"success":true,"data":[{"tech_id":"g2","tech_name":"Two"},{"tech_id":"g1","tech_name":"One"},)"
        R"({"tech_id":"g9","tech_name":"One"}]})");
    auto op = makeOperator();
    OperatorRecorder recorder(op.get());
    EXPECT_EQ(op->gradeIdByName("One"), "");
    // The asks for "" and for "7" together give the single grades event awaited below and, by the
    // end, a single request.
    op->getGrades("");
    op->getGrades("7");
    ASSERT_TRUE(recorder.waitFor(1));
    // A name held under two ids gives one entry per id for each of its occurrences.
    EXPECT_EQ(recorder.events, QStringList{"grades:Two,One,One,One,One"});
    // "One" is held under g1 and g9, and the lookup gives g1, the first of the two in reply order.
    EXPECT_EQ(op->gradeIdByName("One"), "g1");
    EXPECT_EQ(op->gradeIdByName("Three"), "");

    op->getGrades("7");
    // The cached answer is emitted inside the call, so the event count has already grown by one.
    ASSERT_EQ(recorder.events.size(), 2); // at once, before any event loop
    EXPECT_EQ(recorder.events.last(), recorder.events.first());
    // The wait gives a late request time to reach the fake cloud before the requests are counted.
    QTest::qWait(200);
    EXPECT_EQ(requestsTo(*m_cloud, "/api/res/classBySubjectid").size(), 1u);
}

TEST_F(LoginApiFixture, SchoolSearchSendsOnePerWindowAndTheLastKeywordAfterIt)
{
    // A 400 ms search window: the first keyword is sent at once, later ones within the window are
    // held, and only the newest held one is sent when it ends, so k2 is never sent.
    ScopedEnv window("TAVO_LOGINHUB_SEARCH_MS", "400");
    m_cloud->setReply("GET", "/api/group/searchSchoolByCity", 200,
        R"({"success":true,"data":[{"s_name":"North","school_id":"12"}]})");
    auto op = makeOperator();
    OperatorRecorder recorder(op.get());
    op->findSchoolInfo("c", "d", "k1", 10, 1);
    op->findSchoolInfo("c", "d", "k2", 10, 1);
    op->findSchoolInfo("c", "d", "k3", 10, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_cloud->requests().size() >= 2; }, 5000));
    QTest::qWait(900); // a further window: nothing more may be sent
    const auto seen = requestsTo(*m_cloud, "/api/group/searchSchoolByCity");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].field("keyword"), "k1");
    EXPECT_EQ(seen[1].field("keyword"), "k3");
    ASSERT_EQ(recorder.events.size(), 2);
    // A "no school" entry with id -1 follows the cloud's schools; with no translator installed its
    // caption is the bare key.
    EXPECT_EQ(recorder.events[0], "schools:North/12,ID_NO_SCHOOL/-1");
}

TEST_F(LoginApiFixture, NoSchoolEntryIsTranslated)
{
    Q_INIT_RESOURCE(loginhub_translations);
    QTranslator translator;
    ASSERT_TRUE(translator.load(":/loginhub/loginhub_zh_CN.qm"));
    QCoreApplication::installTranslator(&translator);
    m_cloud->setReply("GET", "/api/group/searchSchoolByCity", 200, R"({"success":true,"data":[]})");
    auto op = makeOperator();
    OperatorRecorder recorder(op.get());
    op->findSchoolInfo("c", "d", "none", 10, 1);
    const bool arrived = recorder.waitFor(1);
    // The translator is removed before the assertions, so a failed wait cannot leave it installed
    // for later tests.
    QCoreApplication::removeTranslator(&translator);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(recorder.events, QStringList{QString::fromUtf8("schools:没有找到我的学校/-1")});
}

// The same city reply is labelled "city" when the area type asked for is 2 and left blank when it
// is 4, so the label comes from the request and not from the reply.
TEST_F(LoginApiFixture, CitiesTakeTheAreaTypeFromTheRequest)
{
    m_cloud->setReply("GET", "/api/group/citys", 200, R"({"success":true,"data":[{"area_id":5,"name":"Oak"}]})");
    auto op = makeOperator();
    OperatorRecorder recorder(op.get());
    op->getCityInfo(1, 2);
    ASSERT_TRUE(recorder.waitFor(1));
    op->getCityInfo(1, 4);
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.events,
        (QStringList{R"(cities:[{"0":5,"1":"Oak","2":"city"}])", R"(cities:[{"0":5,"1":"Oak","2":""}])"}));
}
