// The login window's results and request flows through the plug-in: pages are driven by
// emitting their signals by name, replies come from the fake clouds, and the record reaches the
// test store.
#include "LoginhubPluginFixture.h"

#include "AnswerGate.h"
#include "KsLoginKeys.h"
#include "KsLoginUtils.h"
#include "LoginWidgetsSupport.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <atomic>
#include <chrono>
#include <thread>

using fakecloud::RecordedRequest;
using fakecloud::Reply;
using fakecloud::Route;

namespace {

// Wraps the text in a std::string so that every return in a sequence picker has the same type,
// which a lambda with several returns needs to deduce one result type.
std::string answer(const char *text)
{
    return std::string(text);
}

// A reply whose body the handler picks by the request's number (1 for the first).
Route sequence(std::function<std::string(int)> pick)
{
    // The counter sits behind a shared pointer so every copy of the route and its handler shares
    // one count. It is atomic so increments stay whole whichever thread runs the handler.
    auto count = std::make_shared<std::atomic<int>>(0);
    Route route;
    route.handler = [count, pick](const RecordedRequest &) {
        Reply reply;
        // Pre-increment makes the first request see 1, the second 2, and so on, which is the
        // numbering the pickers test against.
        reply.body = pick(++*count);
        return reply;
    };
    return route;
}

// The uid is a JSON number here. Records are expected to carry it as the text "123456". "extra" is
// not a known field and is used to check that unknown fields pass through to the record.
const char *const kUserData = R"({"uid":123456,"username":"13800000000","realname":"Li","subject":"Math",
    "grade":"G1","defaultSchoolName":"S","mobile":"13800000000","token":"tk","extra":"kept"})";

// Calls a probe at the moment a signal arrives.
class StoreSnapshot : public QObject
{
    Q_OBJECT
public:
    // Each arrival of the connected signal appends one probe result to values, so values.size()
    // counts the signals. Each entry shows the probed state at that moment, not after the flow
    // ends.
    explicit StoreSnapshot(std::function<int()> probe)
        : m_probe(std::move(probe))
    { }
    QList<int> values;

public slots:
    void take() { values << m_probe(); }

private:
    std::function<int()> m_probe;
};

// Records the order in which two signals arrive.
class ArrivalOrder : public QObject
{
    Q_OBJECT
public:
    // Slots connected before any other receiver run in connection order. The list therefore shows
    // which of two signals the dialog emitted first.
    QStringList order;

public slots:
    void first() { order << "first"; }
    void second() { order << "second"; }
};

} // namespace

// Each case opens a dialog through the plug-in fixture and spies on its record signal. Pages and
// the dialog are driven by invoking their signals and slots by name. A misspelt name makes
// invokeMethod return false, which most calls ignore, so the case then fails only on its later
// expectations.
class LoginFlowsTest : public LoginhubPluginFixture
{
protected:
    // The tests compare against translated texts and assert that they differ from their ids. A
    // translation that fails to load therefore stops the case here rather than giving misleading
    // mismatches.
    void SetUp() override
    {
        LoginhubPluginFixture::SetUp();
        ASSERT_TRUE(m_texts.load(QStringLiteral(":/loginhub/loginhub_zh_CN.qm")));
        QCoreApplication::installTranslator(&m_texts);
    }
    // The translator is removed and each variable set through setEnv is unset before the base
    // teardown. This keeps a poll interval or opener from leaking into later cases.
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&m_texts);
        for (const QByteArray &name : m_env)
            qunsetenv(name.constData());
        LoginhubPluginFixture::TearDown();
    }

    // Remembers the name so TearDown can unset it. Setting a variable directly with qputenv would
    // leave it for the following cases.
    void setEnv(const char *name, const char *value)
    {
        qputenv(name, value);
        m_env << name;
    }
    // The record spy is created right after the window opens so it sees every hand-over of that
    // dialog. On a null dialog m_records stays empty, which is why every case asserts the result
    // before using waitForRecords or record. Opening again replaces the spy, so counts restart for
    // each dialog.
    QWidget *open(QMap<QString, QVariant> settings = baseSettings())
    {
        QWidget *dialog = openWindow(settings);
        if (dialog)
            m_records = std::make_unique<QSignalSpy>(dialog, SIGNAL(siggoToCommonLogin(QString, QJsonObject)));
        return dialog;
    }
    // Looks the page up by class name under m_dialog. It yields null when the page is absent, so
    // callers that depend on it assert first.
    QWidget *page(const char *className) const { return findChildOfClass(m_dialog, className); }
    // The page number goes to the dialog's showPage slot as is; the cases use it to reach the
    // code, register, USB-disk and organisation pages.
    void show(int pageNumber) { QMetaObject::invokeMethod(m_dialog, "showPage", Q_ARG(int, pageNumber)); }
    // Emits the account page's own login request as if the user pressed the button. The int is the
    // remember-password choice (1 keeps it) and the final flag is always false here.
    void accountLogin(const QString &user, const QString &password, int remember)
    {
        QMetaObject::invokeMethod(page("KsCommonLoginPage"), "sigLoginProcess", Q_ARG(QString, user),
            Q_ARG(QString, password), Q_ARG(int, remember), Q_ARG(bool, false));
    }
    // Feeds a login reply straight to the dialog, bypassing the cloud. invokeMethod on an object
    // in the same thread runs at once, so callers can check spies on the next line without
    // waiting.
    void reply(const QJsonObject &loginReply)
    {
        QMetaObject::invokeMethod(m_dialog, "sigInfoMain", Q_ARG(QJsonObject, loginReply));
    }
    // Spins the event loop for up to 5000 ms. The check uses ">=" so a surplus record does not
    // turn into a time-out; cases that care about exact counts assert them afterwards.
    bool waitForRecords(int count) const
    {
        return QTest::qWaitFor([&] { return m_records->count() >= count; }, 5000);
    }
    // A negative index means the latest record: with two records, record() reads entry 1. Every
    // record's first argument is also checked to be "PantouraLoginSelf", the mode all these flows
    // hand over with.
    QJsonObject record(int index = -1) const
    {
        const int at = index < 0 ? m_records->count() - 1 : index;
        EXPECT_EQ(m_records->at(at).at(0).toString(), "PantouraLoginSelf");
        return m_records->at(at).at(1).toJsonObject();
    }
    // Computes the form a kept password takes in a record. It runs base64SwapCase on the clear
    // text so expectations follow that helper rather than hard-coded strings.
    static std::string password(const char *clear)
    {
        QString text = QString::fromUtf8(clear);
        base64SwapCase(text);
        return text.toStdString();
    }

    // Installed in SetUp and removed in TearDown. It must outlive every tr() call in the case.
    QTranslator m_texts;
    QList<QByteArray> m_env;
    // Spies on the dialog's siggoToCommonLogin; each entry is one record handed to the host. It is
    // replaced on every open().
    std::unique_ptr<QSignalSpy> m_records;

    // The account page closes the window after a successful login; cases that log in several
    // times through one dialog take that request away.
    void keepWindowOpen()
    {
        // The old-style disconnect matches by exact signature text, so it must spell the signal
        // and slot as they were connected. It must run right after open(), before the first
        // successful login.
        QObject::disconnect(
            page("KsCommonLoginPage"), SIGNAL(sigCloseWindow(bool)), m_dialog, SLOT(sltCloseWindow(bool)));
    }
};

TEST_F(LoginFlowsTest, AccountLoginHandsTheRecordToTheStoreAfterThePageHeardTheResult)
{
    // The reply carries the message "welcome" and the full user data. The result signal and the
    // record are checked against both.
    m_cloud->setReply("POST", "/api/userstep/login", 200,
        "{\"success\":true,\"message\":\"welcome\",\"data\":" + answer(kUserData) + "}");
    ASSERT_NE(open(), nullptr);
    QSignalSpy results(m_dialog, SIGNAL(sigloginResult(bool, QString)));
    // What the store had received when the page heard the result.
    StoreSnapshot snapshot([this] { return storeCount("sltgoToCommonLogin(PantouraLoginSelf)"); });
    QObject::connect(m_dialog, SIGNAL(sigloginResult(bool, QString)), &snapshot, SLOT(take()));
    // The page's own password field is filled so the test can see whether the page clears it after
    // success.
    QLineEdit *typed = accountPageEdit(m_dialog, "password");
    ASSERT_NE(typed, nullptr);
    typed->setText("pw");
    // The page asks to close the window once it heard the success; the dialog then goes.
    QSignalSpy closes(page("KsCommonLoginPage"), SIGNAL(sigCloseWindow(bool)));
    // Measures the password field's length when the page asks to close. 0 shows the page had
    // already reacted to the success and cleared the field.
    StoreSnapshot passwordLeft([typed] { return int(typed->text().size()); });
    QObject::connect(page("KsCommonLoginPage"), SIGNAL(sigCloseWindow(bool)), &passwordLeft, SLOT(take()));

    // Remember is 1, so the record should keep the password and say remPassword "1".
    accountLogin("13800000000", "pw", 1);
    ASSERT_TRUE(waitForRecords(1));
    ASSERT_TRUE(waitForStoreCall("sltgoToCommonLogin(PantouraLoginSelf)"));
    // The queued hand-over reaches the store only after the page reacted to the result.
    EXPECT_EQ(snapshot.values, QList<int> { 0 });
    // The page heard the success: its password was gone when it asked to close, without reporting.
    EXPECT_EQ(passwordLeft.values, QList<int> { 0 });
    ASSERT_EQ(closes.count(), 1);
    EXPECT_FALSE(closes.first().at(0).toBool());
    ASSERT_EQ(results.count(), 1);
    EXPECT_TRUE(results.first().at(0).toBool());
    EXPECT_EQ(results.first().at(1).toString(), "welcome");

    const QJsonObject sent = record();
    // The numeric uid 123456 from the reply comes out as the text "123456".
    EXPECT_EQ(sent.value("uid"), QJsonValue("123456"));
    // The cloud gets the clear "pw", but the record holds only the transformed form computed by
    // password().
    EXPECT_EQ(sent.value("password").toString().toStdString(), password("pw"));
    EXPECT_EQ(sent.value("remPassword"), QJsonValue("1"));
    EXPECT_EQ(sent.value("loginType"), QJsonValue("AccountLogin"));
    EXPECT_EQ(sent.value("executeStyle"), QJsonValue("1"));
    EXPECT_EQ(sent.value("extra"), QJsonValue("kept"));
    // An account login adds no "ulogintype"; that field would only come from another path.
    EXPECT_FALSE(sent.contains("ulogintype"));

    const auto seen = requestsTo(*m_cloud, "/api/userstep/login");
    ASSERT_EQ(seen.size(), 1u);
    // authOk is checked on the fake-cloud side. It confirms the login request carried the
    // credentials the fake cloud expects.
    EXPECT_TRUE(seen[0].authOk);
    EXPECT_EQ(seen[0].field("username"), "13800000000");
    EXPECT_EQ(seen[0].field("password"), "pw");
}

TEST_F(LoginFlowsTest, KeptPasswordIsTheSwappedCaseBase64AndGoesOnlyWithAnAccountLogin)
{
    // "abc" fails for user B, then A logs in by token: A's record must not carry B's password.
    m_cloud->setReply("POST", "/api/userstep/login", 200, R"({"success":false,"message":"wrong password"})");
    m_cloud->setReply("POST", "/api/userstep/loginbytoken", 200,
        R"({"success":true,"message":"ok","data":{"uid":"1","username":"alice","mobile":"1"}})");
    ASSERT_NE(open(), nullptr);
    // Several logins run through one dialog here, so the success close must not tear the window
    // down between them.
    keepWindowOpen();
    QSignalSpy results(m_dialog, SIGNAL(sigloginResult(bool, QString)));
    accountLogin("bob", "abc", 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.count() == 1; }, 5000));
    EXPECT_FALSE(results.first().at(0).toBool());
    // A failed login hands nothing over.
    EXPECT_EQ(m_records->count(), 0);

    // The token login gets uid "1" and "tokenA". The cloud's answer for it is alice's data.
    QMetaObject::invokeMethod(page("KsCommonLoginPage"), "sigQuckLoginProcess", Q_ARG(QString, "1"),
        Q_ARG(QString, "tokenA"), Q_ARG(bool, false), Q_ARG(bool, false));
    ASSERT_TRUE(waitForRecords(1));
    // The earlier failed attempt had remember 1 and password "abc", yet the token record has an
    // empty password and remPassword "0". Nothing from the failed account login carries over.
    EXPECT_EQ(record().value("password"), QJsonValue(""));
    EXPECT_EQ(record().value("remPassword"), QJsonValue("0"));
    EXPECT_EQ(record().value("loginType"), QJsonValue("CodeLogin"));

    // Only the account login is switched to succeed; the token reply stays as set.
    m_cloud->setReply("POST", "/api/userstep/login", 200, R"({"success":true,"data":{"uid":"2","mobile":"1"}})");
    accountLogin("bob", "abc", 0);
    ASSERT_TRUE(waitForRecords(2));
    // Even with remember 0 an account record carries the password. "abc" in base64 is "YWJj", and
    // with each letter's case swapped that is "ywjJ". remPassword only reports the choice.
    EXPECT_EQ(record().value("password"), QJsonValue("ywjJ"));
    EXPECT_EQ(record().value("remPassword"), QJsonValue("0"));
}

TEST_F(LoginFlowsTest, ReplyWithoutUidIsAFailedLogin)
{
    ASSERT_NE(open(), nullptr);
    QSignalSpy results(m_dialog, SIGNAL(sigloginResult(bool, QString)));
    QSignalSpy phone(m_dialog, SIGNAL(sigCheckLoginPhone(QJsonObject)));
    // Each reply lacks a usable uid: missing data, null, empty text, number 0 or text "0". The
    // expected message is the reply's own text when it has one, otherwise the translated network
    // error.
    const struct
    {
        const char *reply;
        QString message;
    } cases[] = {
        { R"({"success":true,"message":"odd"})", "odd" },
        { R"({"success":true,"message":"odd","data":{"uid":null,"realname":"X"}})", "odd" },
        { R"({"success":true,"message":"","data":{"uid":""}})", QObject::tr("ID_NetWork_Connect_Error") },
        { R"({"success":true,"data":{"uid":0}})", QObject::tr("ID_NetWork_Connect_Error") },
        { R"({"success":true,"data":{"uid":"0"}})", QObject::tr("ID_NetWork_Connect_Error") },
    };
    // Guards the empty-message cases. Without a loaded translation the expected text would equal
    // its id and could match by accident.
    EXPECT_NE(QObject::tr("ID_NetWork_Connect_Error"), "ID_NetWork_Connect_Error");
    for (const auto &c : cases) {
        results.clear();
        // reply() runs synchronously, so exactly one result must already be there, with no wait.
        reply(json(c.reply));
        ASSERT_EQ(results.count(), 1) << c.reply;
        EXPECT_FALSE(results.first().at(0).toBool()) << c.reply;
        EXPECT_EQ(results.first().at(1).toString(), c.message) << c.reply;
    }
    EXPECT_EQ(m_records->count(), 0);
    // A failed login also never asks for the phone, even though those replies lack a mobile.
    EXPECT_EQ(phone.count(), 0);

    // A later good reply is handled as usual; text uids stay as they are.
    reply(json(R"({"success":true,"data":{"uid":"abc","mobile":"1"}})"));
    ASSERT_EQ(m_records->count(), 1);
    EXPECT_EQ(record().value("uid"), QJsonValue("abc"));
}

TEST_F(LoginFlowsTest, UserStatusFiveAsTextOrAnEmptyMobileAsksForThePhone)
{
    ASSERT_NE(open(), nullptr);
    QSignalSpy phone(m_dialog, SIGNAL(sigCheckLoginPhone(QJsonObject)));
    // Only a userstatus of "5" given as text asks for the phone. A number 5 with a mobile does
    // not. A missing or empty mobile asks whatever the status.
    const struct
    {
        const char *reply;
        bool asks;
    } cases[] = {
        { R"({"success":true,"data":{"uid":"1","userstatus":"5","mobile":"13800000000"}})", true },
        { R"({"success":true,"data":{"uid":"1","userstatus":5,"mobile":"13800000000"}})", false },
        { R"({"success":true,"data":{"uid":"1","userstatus":5}})", true },
        { R"({"success":true,"data":{"uid":"1","userstatus":"1","mobile":""}})", true },
        { R"({"success":true,"data":{"uid":"1","mobile":"13800000000"}})", false },
    };
    for (const auto &c : cases) {
        phone.clear();
        // Counts records before each reply, so every case must add exactly one whether or not it
        // asked for the phone.
        const int before = m_records->count();
        reply(json(c.reply));
        EXPECT_EQ(phone.count(), c.asks ? 1 : 0) << c.reply;
        if (c.asks && phone.count() == 1) {
            // The phone request carries the whole reply object, not just its data.
            EXPECT_EQ(phone.first().at(0).toJsonObject(), json(c.reply));
        }
        // The login goes on either way.
        EXPECT_EQ(m_records->count(), before + 1) << c.reply;
    }
}

TEST_F(LoginFlowsTest, ScanCodePollsUntilATokenThenLogsInOnceByToken)
{
    // The first answer is slower than several ticks: the next poll waits for it, so the
    // answers still come in turn.
    setEnv("TAVO_LOGINHUB_POLL_MS", "30");
    // Answer 1 is an expired code (confirm -1) that still carries a token "early"; it must not be
    // used to log in. Answer 2 is a scanned but unconfirmed code (confirm 0). Answer 3 confirms
    // with token "tk9". Anything later is empty.
    m_cloud->setRoute("GET", "/v1/web/redirect/pcenter", sequence([](int n) {
        if (n == 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return answer(R"({"success":true,"data":{"confirm":-1,"token":"early","uid":"9"}})");
        }
        if (n == 2)
            return answer(R"({"success":true,"data":{"confirm":0,"avatar":"http://127.0.0.1/a.png"}})");
        if (n == 3)
            return answer(R"({"success":true,"data":{"confirm":1,"uid":"9","token":"tk9"}})");
        return answer(R"({"success":true,"data":{}})");
    }));
    m_cloud->setReply("POST", "/api/userstep/loginbytoken", 200,
        R"({"success":true,"message":"ok","data":{"uid":"9","mobile":"1"}})");
    ASSERT_NE(open(), nullptr);
    // Page 1 holds the code-login page that starts and follows the poll.
    show(1);
    QSignalSpy progress(m_dialog, SIGNAL(sglCodeLoginCenterProcess(int, QJsonObject)));
    QSignalSpy pageChecks(page("KsCodeLoginPage"), SIGNAL(siggetNetworkStatusbythread(QString)));
    QSignalSpy pageCloses(page("KsCodeLoginPage"), SIGNAL(sigCloseWindow(bool)));
    QMetaObject::invokeMethod(page("KsCodeLoginPage"), "sglStartCodeLogin", Q_ARG(QString, "e"), Q_ARG(QString, "a"));

    ASSERT_TRUE(waitForRecords(1));
    // Only confirm -1 and 0 are reported as progress. The confirming answer goes to the token
    // login instead.
    ASSERT_EQ(progress.count(), 2);
    EXPECT_EQ(progress.at(0).at(0).toInt(), -1);
    EXPECT_EQ(progress.at(1).at(0).toInt(), 0);
    // The page took the answers: the expired code asked for a check, and the token login's
    // success closed the window without a window-state report.
    EXPECT_EQ(pageChecks.count(), 1);
    // The expired answer made the code page ask for a network check named "GeneratorLoginCode".
    EXPECT_EQ(pageChecks.value(0).value(0).toString(), "GeneratorLoginCode");
    ASSERT_EQ(pageCloses.count(), 1);
    EXPECT_FALSE(pageCloses.at(0).at(0).toBool());
    const QJsonObject sent = record();
    EXPECT_EQ(sent.value("loginType"), QJsonValue("CodeLogin"));
    EXPECT_EQ(sent.value("password"), QJsonValue(""));
    EXPECT_EQ(sent.value("remPassword"), QJsonValue("0"));

    const auto tokenLogins = requestsTo(*m_cloud, "/api/userstep/loginbytoken");
    ASSERT_EQ(tokenLogins.size(), 1u);
    // The token login used "tk9" from the confirming answer, never "early" from the expired one.
    EXPECT_EQ(tokenLogins[0].field("token"), "tk9");
    const auto polls = requestsTo(*m_cloud, "/v1/web/redirect/pcenter");
    // Three polls: one per answer up to the confirmation, with no poll sent while the slow first
    // one was out.
    ASSERT_EQ(polls.size(), 3u);
    EXPECT_EQ(polls[0].field("enstr"), "e");
    EXPECT_EQ(polls[0].field("actiontype"), "a");
    // 150 ms is five more intervals. Still three polls shows polling stopped after the token
    // arrived.
    QTest::qWait(150);
    EXPECT_EQ(requestsTo(*m_cloud, "/v1/web/redirect/pcenter").size(), 3u);
}

TEST_F(LoginFlowsTest, ScanCodePollRestartsTheSameTimerAndStopsOnATabClickAndWithTheDialog)
{
    // A 20 ms interval; 300 ms waits later cover fifteen ticks.
    setEnv("TAVO_LOGINHUB_POLL_MS", "20");
    // A held poll stays out, and no tick sends another while one is out: once a poll waits at
    // the gate, every poll sent so far has reached the cloud.
    auto gate = std::make_shared<AnswerGate>();
    Route route;
    // Each poll blocks at the gate while "poll" is held and then answers with empty data, so
    // polling never ends on its own.
    route.handler = [gate](const RecordedRequest &) {
        gate->pass("poll");
        Reply reply;
        reply.body = R"({"success":true,"data":{}})";
        return reply;
    };
    m_cloud->setRoute("GET", "/v1/web/redirect/pcenter", route);
    // True once exactly one poll is blocked at the gate, which is the point where every earlier
    // poll has been recorded.
    const auto pollHeld = [&] { return QTest::qWaitFor([&] { return gate->waiting() == 1; }, 5000); };
    ASSERT_NE(open(), nullptr);
    const auto polls = [&] { return requestsTo(*m_cloud, "/v1/web/redirect/pcenter").size(); };
    const auto start
        = [&] { QMetaObject::invokeMethod(m_dialog, "sltStartCodeLogin", Q_ARG(QString, "e"), Q_ARG(QString, "a")); };

    start();
    // Counts only the dialog's direct child timers. A restart that built a new timer would raise
    // this number.
    const int timers = m_dialog->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly).size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return polls() >= 2; }, 5000));
    // A second start while polling runs must reuse the same timer.
    start();
    EXPECT_EQ(m_dialog->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly).size(), timers);

    // Stopped while a poll is out (the cloud records it once it answers): its answer comes
    // after the stop, and nothing follows.
    gate->hold("poll");
    ASSERT_TRUE(pollHeld());
    // The blocked poll is recorded only once it answers, so one more poll than seen now is
    // expected and no further one.
    const std::size_t afterTab = polls() + 1;
    // Clicking tab 0 stops the poll while a request is still out.
    QMetaObject::invokeMethod(m_dialog, "sltLoginSheet", Q_ARG(int, 0), Q_ARG(QString, "tab_x_0"));
    gate->let("poll");
    ASSERT_TRUE(QTest::qWaitFor([&] { return polls() == afterTab; }, 5000));
    // Fifteen intervals with no new poll show the stop held, even though the outstanding answer
    // arrived after it.
    QTest::qWait(300);
    EXPECT_EQ(polls(), afterTab);

    gate->hold("poll");
    start();
    ASSERT_TRUE(pollHeld());
    const std::size_t afterClose = polls() + 1;
    m_hub->closeLoginWindow();
    // Closing schedules deletion. Running the deferred deletes destroys the dialog before the held
    // poll is let through.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gate->let("poll");
    ASSERT_TRUE(QTest::qWaitFor([&] { return polls() == afterClose; }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(polls(), afterClose);
}

TEST_F(LoginFlowsTest, EvaluationProductsAddTheSisterBrandTokenAndFailVisibly)
{
    m_cloud->setReply(
        "POST", "/api/userstep/login", 200, R"({"success":true,"message":"hello","data":{"uid":"5","mobile":"1"}})");
    // The sister-brand token is refused first, while the login itself succeeds.
    m_cloud->setReply("GET", "/api/userstep/oylatoken", 200, R"({"success":false,"data":""})");
    auto settings = baseSettings();
    // This appname makes the dialog fetch the extra token after each successful login.
    settings.insert("appname", "Fenwarde");
    ASSERT_NE(open(settings), nullptr);
    QSignalSpy results(m_dialog, SIGNAL(sigloginResult(bool, QString)));

    accountLogin("u", "p", 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.count() == 1; }, 5000));
    EXPECT_FALSE(results.first().at(0).toBool());
    // A successful login whose extra token fails is reported as failed with the network error
    // text, and nothing is handed over.
    EXPECT_EQ(results.first().at(1).toString(), QObject::tr("ID_NetWork_Connect_Error"));
    EXPECT_EQ(m_records->count(), 0);

    m_cloud->setReply("GET", "/api/userstep/oylatoken", 200, R"({"success":true,"data":"oy-7"})");
    accountLogin("u", "p", 0);
    ASSERT_TRUE(waitForRecords(1));
    const QJsonObject sent = record();
    // The fetched token is added as "OylaToken". The reply's "message" is left out of the record
    // but still reaches the result signal.
    EXPECT_EQ(sent.value("OylaToken"), QJsonValue("oy-7"));
    EXPECT_FALSE(sent.contains("message"));
    EXPECT_EQ(sent.value("uid"), QJsonValue("5"));
    ASSERT_EQ(results.count(), 2);
    EXPECT_TRUE(results.last().at(0).toBool());
    EXPECT_EQ(results.last().at(1).toString(), "hello");
    const auto seen = requestsTo(*m_cloud, "/api/userstep/oylatoken");
    // The second token request names the uid from the login reply, 5.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].field("uid"), "5");
}

TEST_F(LoginFlowsTest, IncompleteProfileShowsTheProfilePageFirst)
{
    auto settings = baseSettings();
    // With this setting, a reply missing any profile field stops at the profile page instead of
    // handing over.
    settings.insert("inputMoreInfoAfterLogin", true);
    ASSERT_NE(open(settings), nullptr);
    keepWindowOpen();
    // Complete: handed over at once.
    reply(json(R"({"success":true,"data":{"uid":"3","realname":"R","subject":"S","grade":"G",
        "defaultSchoolName":"Sch","mobile":"1"}})"));
    EXPECT_EQ(m_records->count(), 1);

    m_cloud->setReply("GET", "/api/res/allsubject", 200, R"({"success":true,"data":[]})");
    m_cloud->setReply("POST", "/api/res/allsubject", 200, R"({"success":true,"data":[]})");
    // Only defaultSchoolName is empty here. That is enough to hold the record back and show the
    // profile page.
    reply(json(R"({"success":true,"loginType":"AccountLogin","data":{"uid":"4","realname":"R","subject":"S",
        "grade":"G","defaultSchoolName":"","mobile":"1","token":"t4"}})"));
    EXPECT_EQ(m_records->count(), 1);
    EXPECT_EQ(shownPages(m_dialog), QStringList { "KsRegisterMoreInfoPage" });
    // The profile page loads the subject list; both GET and POST are answered, so either method
    // works.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !requestsTo(*m_cloud, "/api/res/allsubject").empty(); }, 5000));

    // A reply without a user in between changes nothing of what the dialog keeps.
    reply(json(R"({"success":true,"data":{"realname":"","subject":"","token":"other"}})"));

    const QJsonObject profile { { "realname", "New" } };
    // The page reports the saved profile. Its fields are laid over the user data kept from the
    // held reply, giving realname "New" while subject and token stay from that reply.
    QMetaObject::invokeMethod(page("KsRegisterMoreInfoPage"), "sigGoToLoginSelf", Q_ARG(bool, true),
        Q_ARG(QString, "saved"), Q_ARG(QJsonObject, profile));
    ASSERT_EQ(m_records->count(), 2);
    const QJsonObject sent = record();
    EXPECT_EQ(sent.value("uid"), QJsonValue("4"));
    EXPECT_EQ(sent.value("realname"), QJsonValue("New"));
    EXPECT_EQ(sent.value("subject"), QJsonValue("S"));
    EXPECT_EQ(sent.value("token"), QJsonValue("t4"));
    EXPECT_EQ(sent.value("executeStyle"), QJsonValue("1"));
    // A record completed from the profile page carries none of the login-only fields, not even the
    // login type.
    for (const char *absent : { "password", "remPassword", "loginType", "ulogintype" })
        EXPECT_FALSE(sent.contains(absent)) << absent;
}

TEST_F(LoginFlowsTest, UsbDiskTokenGoesUnchangedAndTheFaceTokenMixed)
{
    m_cloud->setReply(
        "POST", "/api/userstep/LoginByUpanToken", 200, R"({"success":true,"data":{"uid":"8","mobile":"1"}})");
    ASSERT_NE(open(), nullptr);
    // The face token is not sent as is. It is mixed with makeUpanToken and sent to the same
    // USB-disk endpoint.
    ASSERT_TRUE(QMetaObject::invokeMethod(m_dialog, "sltAutoFaceLoginProcess", Q_ARG(QString, "face-token")));
    ASSERT_TRUE(waitForRecords(1));
    EXPECT_EQ(record().value("loginType"), QJsonValue("FaceLogin"));
    EXPECT_EQ(record().value("password"), QJsonValue(""));

    // The USB-disk page hears every result and closes its window on success: a window of its own.
    m_hub->closeLoginWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto settings = baseSettings();
    settings.insert("showUpanAutoLogin", true);
    ASSERT_NE(open(settings), nullptr);
    // Page 6 is the USB-disk auto-login page, present because of showUpanAutoLogin.
    show(6);
    QMetaObject::invokeMethod(page("KsUpanAutoLogin"), "sigAutoUpanLogin", Q_ARG(QString, "usb-token"));
    ASSERT_TRUE(waitForRecords(1));
    EXPECT_EQ(record().value("loginType"), QJsonValue("UpanLogin"));

    const auto seen = requestsTo(*m_cloud, "/api/userstep/LoginByUpanToken");
    // Entry 0 is the face login and entry 1 the USB-disk one; only the latter is sent unchanged.
    ASSERT_EQ(seen.size(), 2u);
    const QString mixed = makeUpanToken("face-token", KsLoginKeys::upanWord());
    // Guards the comparison below against a mixer that returns its input unchanged.
    EXPECT_NE(mixed, "face-token");
    EXPECT_EQ(seen[0].field("uPanToken"), mixed.toStdString());
    EXPECT_EQ(seen[1].field("uPanToken"), "usb-token");
}

TEST_F(LoginFlowsTest, OrganisationBindingWindowIsConnectedOnceAndGoesWithTheDialog)
{
    // Error code 11 with an open id asks for account binding, which opens the bind window. The
    // bind itself is refused with "no" so its text shows in the window.
    m_org->setReply("*", "/api/union/unionloginbypsw", 200,
        R"({"success":false,"errorcode":11,"ulogintype":"wx","uopenid":"op1","message":"bind"})");
    m_org->setReply("*", "/api/union/unionbind", 200, R"({"success":false,"message":"no"})");
    auto settings = baseSettings();
    // Binding follows the inner form's login (the outer form hands the login to the host at once).
    settings.insert("tabSetting",
        QJsonObject { { "organizationLogin", QJsonObject { { "show", true }, { "type", "InnerOrganization" } } } });
    ASSERT_NE(open(settings), nullptr);
    show(8);
    // Searches top-level widgets because the bind window is not a child of the dialog.
    const auto bindWindow = [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("KsOrganizationBindPage"))
                return QPointer<QWidget>(widget);
        }
        return QPointer<QWidget>();
    };
    // The same login query is run twice, with the window hidden in between. If each query
    // connected the bind window again, one bind request would go out once per connection.
    for (int i = 0; i < 2; ++i) {
        QMetaObject::invokeMethod(page("KsOrganizationLoginPage"), "sigQueryOrganizationLogin", Q_ARG(QString, "u"),
            Q_ARG(QString, "p"), Q_ARG(QString, "wx"), Q_ARG(int, 1), Q_ARG(int, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return bindWindow() && bindWindow()->isVisible(); }, 5000));
        ASSERT_EQ(requestsTo(*m_org, "/api/union/unionloginbypsw").size(), size_t(i + 1));
        if (i == 0)
            bindWindow()->hide();
    }
    QPointer<QWidget> window = bindWindow();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(m_dialog->isVisible());

    // Asks to bind with the open id from the login reply.
    QMetaObject::invokeMethod(window, "sigGotoOrganizationBindByUserName", Q_ARG(QString, "user"),
        Q_ARG(QString, "secret"), Q_ARG(QString, "wx"), Q_ARG(QString, "op1"));
    auto *error = window->findChild<QLabel *>("needRegister");
    ASSERT_NE(error, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return error->text() == "no"; }, 5000));
    // Gives a doubly connected handler time to send a second bind before the count is checked.
    QTest::qWait(100);
    const auto binds = requestsTo(*m_org, "/api/union/unionbind");
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0].field("uopenid"), "op1");

    // The app code from the bind window brings the dialog back with the pop-up beside it.
    QMetaObject::invokeMethod(window, "sigGoToDownloadAppCodePage");
    EXPECT_TRUE(m_dialog->isVisible());
    QWidget *popup = findChildOfClass(m_dialog, "KsCommonCodePopPage");
    ASSERT_NE(popup, nullptr);
    // Its place is its own (it centres itself on the screen when given the settings).
    EXPECT_TRUE(popup->isVisible());

    m_hub->closeLoginWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The bind window is tied to the dialog: deleting the dialog deletes it.
    EXPECT_TRUE(window.isNull());
}

TEST_F(LoginFlowsTest, PasswordResetTellsTheStoreOnlyOnSuccess)
{
    m_cloud->setReply("POST", "/api/loginapp/resetpwd", 200, R"({"success":true,"message":"ok"})");
    ASSERT_NE(open(), nullptr);
    QSignalSpy results(m_dialog, SIGNAL(sglmodfiypassword(int, QString)));
    QSignalSpy after(m_dialog, SIGNAL(sigAfterModfiypassword(QJsonObject)));
    // Stores the phone and code that the reset request then sends with the new password.
    QMetaObject::invokeMethod(m_dialog, "sltonResetPwd", Q_ARG(QString, "13800000001"), Q_ARG(QString, "4321"));
    QMetaObject::invokeMethod(m_dialog, "sltDoResetPwd", Q_ARG(QString, "newpw"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.count() == 1; }, 5000));
    // Result 1 is the success the cloud's reply produces.
    EXPECT_EQ(results.first().at(0).toInt(), 1);
    const auto seen = requestsTo(*m_cloud, "/api/loginapp/resetpwd");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].field("code"), "4321");

    // Results 0 and 2 say nothing to the store.
    for (int result : { 0, 2 })
        QMetaObject::invokeMethod(m_dialog, "sglmodfiypassword", Q_ARG(int, result), Q_ARG(QString, "m"));
    ASSERT_EQ(after.count(), 1);
    EXPECT_EQ(
        after.first().at(0).toJsonObject(), (QJsonObject { { "userName", "13800000001" }, { "type", "update" } }));
    ASSERT_TRUE(waitForStoreCall("sltAfterModfiypassword"));
    // Gives a second, wrongly queued store call time to arrive before counting.
    QTest::qWait(50);
    EXPECT_EQ(storeCount("sltAfterModfiypassword"), 1);
}

TEST_F(LoginFlowsTest, ErrorSlotsGiveTheirTextsToThePages)
{
    ASSERT_NE(open(), nullptr);
    QSignalSpy errors(m_dialog, SIGNAL(sglHttpNetError(bool, QString)));
    QLabel *pageError = accountPageLabel(m_dialog, "errorLabel");
    ASSERT_NE(pageError, nullptr);
    QStringList shownOnPage;
    // Each slot must both emit sglHttpNetError and put the same text on the account page's error
    // label. The label is cleared first so a stale text cannot pass.
    for (const char *slot :
        { "sltHttpNetError", "sltHttpAuthenticateError", "sltHttpConnectError", "slthttptimeout" }) {
        pageError->clear();
        // Only the net-error slot takes a text, and its server text is replaced by the general
        // network error.
        if (QByteArray(slot) == "sltHttpNetError")
            QMetaObject::invokeMethod(m_dialog, slot, Q_ARG(QString, "server said x"));
        else
            QMetaObject::invokeMethod(m_dialog, slot);
        shownOnPage << pageError->text();
    }
    const QString network = QObject::tr("ID_NetWork_Connect_Error");
    const QString authenticate = QObject::tr("ID_Cloud_Authenticate_Error");
    EXPECT_NE(authenticate, "ID_Cloud_Authenticate_Error");
    ASSERT_EQ(errors.count(), 4);
    // Authentication has its own text; the net, connect and time-out errors all share the network
    // one.
    const QStringList expected { network, authenticate, network, network };
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(errors.at(i).at(0).toBool());
        EXPECT_EQ(errors.at(i).at(1).toString(), expected.at(i)) << i;
    }
    EXPECT_EQ(shownOnPage, expected);
}

TEST_F(LoginFlowsTest, UnknownGradeIdGoesOutEmpty)
{
    m_cloud->setReply("POST", "/api/userstep/maketwo", 200, R"({"success":true})");
    ASSERT_NE(open(), nullptr);
    // Only the grade id varies between the two saves; the rest names one user.
    const auto save = [&](const char *gradeId) {
        QMetaObject::invokeMethod(m_dialog, "sltSaveMoreUserInfoMakeTwo", Q_ARG(QString, "4"), Q_ARG(QString, "R"),
            Q_ARG(QString, "S"), Q_ARG(QString, "Nowhere"), Q_ARG(QString, "11"), Q_ARG(QString, gradeId),
            Q_ARG(QString, "1"), Q_ARG(QString, "false"));
    };
    // "needObtainAgain" is not a grade and must go out as an empty grade id.
    save("needObtainAgain");
    save("g7");
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo(*m_cloud, "/api/userstep/maketwo").size() == 2; }, 5000));
    const auto seen = requestsTo(*m_cloud, "/api/userstep/maketwo");
    std::vector<std::string> grades { seen[0].field("gradeid"), seen[1].field("gradeid") };
    // The two saves may reach the cloud in either order, so the grade ids are compared sorted.
    std::sort(grades.begin(), grades.end());
    EXPECT_EQ(grades, (std::vector<std::string> { "", "g7" }));
}

TEST_F(LoginFlowsTest, NetworkCheckAnswersThePageQueued)
{
    ASSERT_NE(open(), nullptr);
    QSignalSpy status(m_dialog, SIGNAL(sglNetworkStatus(bool, QString)));
    QSignalSpy toFace(page("KsCommonLoginPage"), SIGNAL(sigGoToFaceLogin()));
    QMetaObject::invokeMethod(m_dialog, "sltGetNetworkStatusbythread", Q_ARG(QString, "GoToFaceLogin"));
    // Nothing arrives during the call: the answer is queued and needs the event loop.
    EXPECT_EQ(status.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.count() == 1; }, 5000));
    // The fake cloud's 127.0.0.1 is the host.
    EXPECT_TRUE(status.first().at(0).toBool());
    EXPECT_EQ(status.first().at(1).toString(), "GoToFaceLogin");
    // The account page heard it: a reachable host for face login takes it to the face page.
    EXPECT_EQ(toFace.count(), 1);
    // Runs pending deferred deletions twice around a short wait. Objects the check scheduled for
    // deletion are then gone before teardown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Expected tip placement in unscaled pixels, and whether closing it returns to the login page.
struct TipCase
{
    const char *type;
    int height;
    int left;
    bool returnsToLogin;
};

class LoginFlowsTips : public LoginFlowsTest, public ::testing::WithParamInterface<TipCase>
{
};

TEST_P(LoginFlowsTips, StandBesideTheDialogAndReturnToLoginWhenTheTypeSaysSo)
{
    const TipCase &c = GetParam();
    // A scale of 1.5 multiplies every size and offset the tip uses.
    ASSERT_NE(open(baseSettings(1.5)), nullptr);
    // Registers the phone so the return to login has a user name to pass on.
    QMetaObject::invokeMethod(m_dialog, "sigDoReg", Q_ARG(int, 1), Q_ARG(QString, "ok"), Q_ARG(QString, "13900000000"));
    show(2);
    QMetaObject::invokeMethod(m_dialog, "slotGoToNoGeneralTips", Q_ARG(QString, "A tip"), Q_ARG(QString, c.type));
    QWidget *tip = findChildOfClass(m_dialog, "KsCommonWarningWidget");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    // For a height of 80 this is 120. With left 465 the tip sits 697 pixels right of the dialog,
    // is vertically centred on it and is 255 pixels wide.
    const int h = int(c.height * 1.5);
    EXPECT_EQ(tip->geometry(),
        QRect(m_dialog->x() + int(c.left * 1.5), m_dialog->y() + int((m_dialog->height() - c.height * 1.5) / 2),
            int(170 * 1.5), h));
    // Equal minimum and maximum sizes mean the tip keeps this fixed size.
    EXPECT_EQ(tip->minimumSize(), tip->maximumSize());
    QTest::qWait(20);
    // An empty result means "A tip" fits the tip without overflowing.
    EXPECT_EQ(toastTextOverflow(tip, QStringLiteral("A tip")), QString()) << c.type;
    if (QByteArray(c.type) == "ID_FACE_REG_SUCCESS") {
        EXPECT_TRUE(tip->grab().save("screenshot_login_tip.png"));
    }

    QSignalSpy named(m_dialog, SIGNAL(sglRemRegAndFindPasswordUser(QString, QString)));
    QMetaObject::invokeMethod(tip, "sglWarningClose", Q_ARG(QString, c.type));
    // Only the empty type and "ID_REG_SUCCESS" return to login and pass on the registered phone
    // with the type. The others leave the register page shown and name nobody.
    if (c.returnsToLogin) {
        EXPECT_EQ(shownPages(m_dialog), QStringList { "KsCommonLoginPage" });
        ASSERT_EQ(named.count(), 1);
        EXPECT_EQ(named.first().at(0).toString(), "13900000000");
        EXPECT_EQ(named.first().at(1).toString(), c.type);
    } else {
        EXPECT_EQ(shownPages(m_dialog), QStringList { "KsRegisterPage" });
        EXPECT_EQ(named.count(), 0);
    }
}

// Face registration gets a wider left offset; the other types share 465.
INSTANTIATE_TEST_SUITE_P(Types, LoginFlowsTips,
    ::testing::Values(TipCase { "ID_PDF_FILE_OPEN_FAILED", 80, 465, false }, TipCase { "", 40, 465, true },
        TipCase { "ID_FACE_REG_SUCCESS", 130, 475, false }, TipCase { "ID_REG_SUCCESS", 130, 465, true }),
    [](const ::testing::TestParamInfo<TipCase> &info) {
        QByteArray type(info.param.type);
        // A test name cannot be empty, so the empty type becomes "Empty". Underscores are dropped,
        // so "ID_REG_SUCCESS" gives "IDREGSUCCESS".
        return type.isEmpty() ? std::string("Empty") : type.replace('_', "").toStdString();
    });

TEST_F(LoginFlowsTest, ClosingTheMadeKeyToastLogsInWithTheKeyThenReturnsToLogin)
{
    auto settings = baseSettings();
    settings.insert("showUpanAutoLogin", true);
    ASSERT_NE(open(settings), nullptr);
    // Page 7 is the page that makes the USB-disk key.
    show(7);
    QWidget *making = page("KsMakeUpanForLogin");
    ASSERT_NE(making, nullptr);
    QMetaObject::invokeMethod(making, "sigShowMakePanOkWidget", Q_ARG(QString, "Key made"), Q_ARG(QString, "on E:"));
    QWidget *toast = findChildOfClass(m_dialog, "KsMakeUpanLoginOk");
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isVisible());
    // The toast is not scaled here: 206 by 144, 447 pixels right of the dialog and centred
    // vertically on it.
    EXPECT_EQ(toast->geometry(), QRect(m_dialog->x() + 447, m_dialog->y() + (m_dialog->height() - 144) / 2, 206, 144));
    EXPECT_TRUE(toast->grab().save("screenshot_login_makeupanok.png"));
    // Disconnected until the page is shown again: a second report makes no second toast.
    QMetaObject::invokeMethod(making, "sigShowMakePanOkWidget", Q_ARG(QString, "again"), Q_ARG(QString, ""));
    int toasts = 0;
    // Counts every toast under the dialog, so a second report that built another toast would raise
    // this to two.
    for (QWidget *child : m_dialog->findChildren<QWidget *>())
        toasts += child->inherits("KsMakeUpanLoginOk") ? 1 : 0;
    EXPECT_EQ(toasts, 1);

    ArrivalOrder arrivals;
    // Connected before the spies, so the order records the emission order of the two signals.
    QObject::connect(m_dialog, SIGNAL(sglExecuteAutoUpanLogin()), &arrivals, SLOT(first()));
    QObject::connect(m_dialog, SIGNAL(sglRemRegAndFindPasswordUser(QString, QString)), &arrivals, SLOT(second()));
    QSignalSpy execute(m_dialog, SIGNAL(sglExecuteAutoUpanLogin()));
    QSignalSpy named(m_dialog, SIGNAL(sglRemRegAndFindPasswordUser(QString, QString)));
    QMetaObject::invokeMethod(toast, "sglWarningClose", Q_ARG(QString, "makeUpanOk"));
    // Closing the toast first starts the key login and only then returns to login, with an empty
    // user and "makeUpanOk".
    EXPECT_EQ(arrivals.order, (QStringList { "first", "second" }));
    ASSERT_EQ(execute.count(), 1);
    ASSERT_EQ(named.count(), 1);
    EXPECT_EQ(named.first().at(0).toString(), "");
    EXPECT_EQ(named.first().at(1).toString(), "makeUpanOk");
    EXPECT_EQ(shownPages(m_dialog), QStringList { "KsCommonLoginPage" });
}

TEST_F(LoginFlowsTest, AgreementOpensFromTheProgramFolderOrShowsItsTip)
{
    // The opener records what it was asked to open.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString opened = scratch.filePath("opened.txt");
    const QString opener = scratch.filePath("opener.sh");
    QFile script(opener);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes its first argument to the opened file without a newline, so the file holds
    // exactly the path it was asked to open.
    script.write(QString("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(opened).toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    // The dialog runs this opener instead of the system one.
    setEnv("TAVO_OPENER", QFile::encodeName(opener).constData());
    ASSERT_NE(open(), nullptr);

    // No translation of the title here: the built-in one names the file, which the build makes.
    ASSERT_EQ(QObject::tr("ID_AGREEMENT_DOC"), "ID_AGREEMENT_DOC");
    const QString agreement = QCoreApplication::applicationDirPath() + QString::fromUtf8("/用户服务协议.pdf");
    QFile shipped(agreement);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << "the build makes the agreement";
    // Checks the shipped file starts like a PDF and is larger than 4096 bytes, so an empty
    // placeholder does not pass.
    EXPECT_EQ(shipped.read(5), QByteArray("%PDF-"));
    EXPECT_GT(shipped.size(), 4096);
    shipped.close();

    QMetaObject::invokeMethod(m_dialog, "slotOpenAgreement");
    const bool ran = QTest::qWaitFor([&] { return QFile::exists(opened); }, 5000);
    ASSERT_TRUE(ran);
    // The file can exist before the script finishes writing, so the case waits briefly before
    // reading it.
    QTest::qWait(50);
    QFile result(opened);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()), agreement);
    EXPECT_EQ(findChildOfClass(m_dialog, "KsCommonWarningWidget"), nullptr);

    // A removed agreement: the tip. The file is put back whatever happens.
    struct PutBack
    {
        QString file, aside;
        ~PutBack() { QFile::rename(aside, file); }
    } putBack { agreement, scratch.filePath("agreement.pdf") };
    ASSERT_TRUE(QFile::rename(agreement, putBack.aside));
    QMetaObject::invokeMethod(m_dialog, "slotOpenAgreement");
    QWidget *tip = findChildOfClass(m_dialog, "KsCommonWarningWidget");
    ASSERT_NE(tip, nullptr);
    // The missing-agreement tip has height 80. It is deleted here so it does not remain under the
    // dialog.
    EXPECT_EQ(tip->height(), 80);
    delete tip;
}

#include "LoginFlowsTest.moc"
