/*
 * Tests of the store plugin, loaded through the fixture's loadStore() or straight from
 * QPluginLoader, checking what it does without the IPC channel. Each test drives the store through
 * its public methods or through slots called by name, then checks four outputs: the settings map
 * from fakeSettings(), the call records from fakeCalls(), the login-state spies m_states and
 * m_stateInfos, and the rows from dbRows(). Replies come back through invokeFake(). The
 * instant-messaging tests point the store's reachability probe, via setProbePort(), at a listener
 * that either answers or stalls. setProbePort() must run before loadStore().
 */
#include "UserledgerFixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPluginLoader>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// An invalid or non-object text gives a null document, whose object() is empty, so a typo in a
// test's JSON shows up as empty settings.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// Builds the object that the state-info signal is expected to carry, e.g. stateInfo("1", "") gives
// {"LoginState":"1","LoginType":""}.
QJsonObject stateInfo(const char *state, const char *type)
{
    return QJsonObject { { QStringLiteral("LoginState"), QLatin1String(state) },
        { QStringLiteral("LoginType"), QLatin1String(type) } };
}

// A listener whose accept queue is full: a connection attempt to it hangs until its time-out.
class FullBacklogListener
{
public:
    // Binding port 0 on loopback lets the kernel choose a free port. Backlog 0 plus three
    // non-blocking connects that are never accepted fill the queue. Non-blocking keeps the
    // constructor from waiting on them.
    FullBacklogListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // len is both input and output: getsockname below overwrites addr with the bound address
        // and len with its size.
        socklen_t len = sizeof addr;
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), len);
        ::listen(m_fd, 0);
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len);
        // The kernel's chosen port comes back in network byte order.
        m_port = ntohs(addr.sin_port);
        // The connects go to the address read back by getsockname, so they reach this listener's
        // own port.
        for (int i = 0; i < 3; ++i) {
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(client, reinterpret_cast<sockaddr *>(&addr), len);
            m_clients.push_back(client);
        }
    }
    // The clients stay open for the listener's whole life, so the queue stays full until the test
    // ends.
    ~FullBacklogListener()
    {
        for (int client : m_clients)
            ::close(client);
        ::close(m_fd);
    }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::vector<int> m_clients;
};

// Runs the external stat tool, whose %a gives the octal permission bits, e.g. "700" for an
// owner-only folder. If stat is missing or exceeds the 10 s wait, the result is empty and the
// comparisons fail.
QString fileMode(const QString &path)
{
    QProcess stat;
    stat.start(QStringLiteral("stat"), { QStringLiteral("-c"), QStringLiteral("%a"), path });
    stat.waitForFinished(10000);
    return QString::fromUtf8(stat.readAllStandardOutput()).trimmed();
}

} // namespace

// Checks the plugin's metadata, that the loader and store share one object, and that the store's
// private folders are created and have their permissions restored at each start.
TEST_F(UserledgerFixture, PluginMetadataInstanceAndPrivateFolders)
{
    QPluginLoader loader(QStringLiteral(TAVO_USERLEDGER_PLUGIN));
    EXPECT_EQ(loader.metaData().value(QStringLiteral("IID")).toString(), QStringLiteral("Netcore.KsUserledger.Plugin"));
    EXPECT_EQ(loader.metaData().value(QStringLiteral("className")).toString(), QStringLiteral("KsUserledger"));
    // The plugin declares no custom metadata.
    EXPECT_TRUE(loader.metaData().value(QStringLiteral("MetaData")).toObject().isEmpty());

    loadStore();
    EXPECT_EQ(m_store->getObject(), m_storeObject);
    // While the store object lives, the loader hands out that same object instead of making a
    // second one.
    EXPECT_EQ(loader.instance(), m_storeObject) << "one object while it lives";
    const QString userDir = m_netcoreDir + QStringLiteral("/userInfo");
    EXPECT_EQ(QCoreApplication::instance()->property("userInfoDir").toString(), userDir);
    EXPECT_EQ(QCoreApplication::instance()->property("imLog").toString(), userDir + QStringLiteral("/imLog"));
    EXPECT_TRUE(QFileInfo(userDir + QStringLiteral("/imLog")).isDir());
    // 700: only the owner may read, write or enter the user folder.
    EXPECT_EQ(fileMode(userDir), QStringLiteral("700"));
    EXPECT_EQ(fileMode(dbPath()), QStringLiteral("600"));
    // The database file exists and holds a table, but no rows until a login.
    EXPECT_TRUE(dbRows().isEmpty()) << "the table exists and is empty";

    // The permissions are put right again at the next start; the rows stay.
    dialogResult(QStringLiteral("PantouraLoginSelf"), accountLogin("1", "ann", "", "0"));
    delete m_storeObject;
    // Owner read/write plus other read is mode 604, and the folder's loosened mode is 705. The
    // next start must bring them back to 600 and 700.
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QFile::setPermissions(
        userDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // The previous instance was deleted just above, so instance() builds a fresh store, which runs
    // the start-up folder work again.
    m_storeObject = loader.instance();
    ASSERT_NE(m_storeObject, nullptr) << "a new object after the earlier one was destroyed";
    EXPECT_EQ(fileMode(userDir), QStringLiteral("700"));
    EXPECT_EQ(fileMode(dbPath()), QStringLiteral("600"));
    EXPECT_EQ(dbRows().size(), 1);
}

// Checks the settings map the store builds for the login window from the host's JSON, its language
// property and the application name.
TEST_F(UserledgerFixture, LoginWindowSettingsMap)
{
    loadStore();
    // The application name is the fallback appname; the third case sends an empty appname and
    // expects "TavoZeb".
    QCoreApplication::setApplicationName(QStringLiteral("TavoZeb"));
    struct Case
    {
        const char *settings;
        const char *language;
        int keyCount;
        QVariantMap expected;
    };
    const QString cn = QStringLiteral(":/login_widget/commonLogin/images/left_image_cn.png");
    const QString en = QStringLiteral(":/login_widget/commonLogin/images/left_image_en.png");
    // The first case shows the defaults, 22 keys. The second sends wrong JSON types: the string
    // "true" and the number 1 both become false for flags, and itemShowMaxSize 8 as a number
    // becomes "". The third adds tabSetting, extendParam, checkedBox and leftPageUserDelete, which
    // raises the count to 31.
    const Case cases[] = {
        { "{\"scalefactor\":1.25}", "zh_CN", 22,
            { { "styleID", "" }, { "color", "#00B266" }, { "hoverColor", "#009F5B" }, { "pressColor", "#009F5B" },
                { "disableColor", "#99E0C1" }, { "language", "zh_CN" }, { "scalefactor", 1.25 },
                { "m_scabackgroudImage", cn }, { "backgroudImageOfUserInfo", cn }, { "title", "" },
                { "itemShowMaxSize", "8" }, { "leftPageFontColor", "#666666" }, { "inputMoreInfoAfterLogin", false },
                { "showUpanAutoLogin", false }, { "showOrganizationLogin", false }, { "showCodeLogin", true },
                { "showRegisterAgreeMent", true }, { "appname", "TavoZeb" }, { "supportShake", true },
                { "supportTaskBarHide", false }, { "supportAutoLogin", false }, { "supportGlobalLogOut", false } } },
        { "{\"showCodeLogin\":\"true\",\"showRegisterAgreeMent\":false,\"supportShake\":1,\"supportAutoLogin\":true,"
          "\"appname\":\"Board\",\"style\":{\"styleID\":\"s2\",\"color\":\"#111111\",\"disableColor\":\"\"},"
          "\"leftPageInfo\":{\"itemShowMaxSize\":8}}",
            "en_US", 22,
            { { "showCodeLogin", false }, { "showRegisterAgreeMent", false }, { "supportShake", false },
                { "supportAutoLogin", true }, { "appname", "Board" }, { "styleID", "s2" }, { "color", "#111111" },
                { "hoverColor", "#009F5B" }, { "disableColor", "" }, { "itemShowMaxSize", "" },
                { "m_scabackgroudImage", en }, { "backgroudImageOfUserInfo", en }, { "language", "en_US" } } },
        { "{\"appname\":\"\",\"leftPageInfo\":{\"backgroudImage\":\"/p/bg.png\",\"itemShowMaxSize\":\"5\","
          "\"title\":\"T\"},\"tabSetting\":{\"a\":1},\"extendParam\":{},"
          "\"style\":{\"customCutImage\":{\"checkedBox\":\"c.png\"}}}",
            "zh_CN", 31,
            { { "appname", "TavoZeb" }, { "m_scabackgroudImage", "/p/bg.png" },
                { "backgroudImageOfUserInfo", "/p/bg.png" }, { "itemShowMaxSize", "5" }, { "title", "T" },
                { "checkedBox", "c.png" }, { "leftPageUserDelete", "" } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings);
        // The language picks the left image: zh_CN the _cn picture, en_US the _en one, unless
        // leftPageInfo gives a backgroudImage.
        QCoreApplication::instance()->setProperty("language", QLatin1String(c.language));
        m_store->showLoginWindow(json(c.settings), {}, nullptr);
        const QVariantMap map = fakeSettings();
        EXPECT_EQ(map.size(), c.keyCount) << map.keys().join(QLatin1Char(',')).toStdString();
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it) {
            ASSERT_TRUE(map.contains(it.key())) << qPrintable(it.key());
            EXPECT_EQ(map.value(it.key()), it.value()) << qPrintable(it.key());
            // Checking the type as well as the value catches a flag sent as the string "false"
            // instead of a bool, since QVariant comparison could treat the two as equal.
            EXPECT_EQ(map.value(it.key()).type(), it.value().type()) << qPrintable(it.key());
        }
    }
    // The map left over from the third case, the only one with tabSetting and extendParam.
    const QVariantMap last = fakeSettings();
    EXPECT_EQ(last.value(QStringLiteral("tabSetting")).toJsonObject(), json("{\"a\":1}"));
    EXPECT_TRUE(last.contains(QStringLiteral("extendParam")));
    // A call record containing "missing" marks an answer signal the store could not find.
    EXPECT_EQ(fakeCalls().filter(QStringLiteral("missing")), QStringList()) << "every answer signal exists";
}

// Checks the tick-off window's settings and call order, and that the network-error slots each
// relay to the store's signals.
TEST_F(UserledgerFixture, TickOffWindowAndRelays)
{
    loadStore();
    m_store->showLoginTickOffWindow(json("{\"scalefactor\":2,\"style\":{\"color\":\"#123456\"}}"), nullptr);
    const QVariantMap map = fakeSettings();
    // The tick-off window gets a smaller map of 7 keys, with the style colour and scale factor
    // taken from the JSON.
    EXPECT_EQ(map.size(), 7);
    EXPECT_EQ(map.value(QStringLiteral("color")).toString(), QStringLiteral("#123456"));
    EXPECT_EQ(map.value(QStringLiteral("scalefactor")).toDouble(), 2.0);
    m_store->closeLoginWindow();
    EXPECT_EQ(fakeCalls(), QStringList({ "getLoginTickOffWindow", "closeLoginWindow" }));

    QSignalSpy again(m_storeObject, SIGNAL(sglGoToLoginAgain()));
    QSignalSpy netErrors(m_storeObject, SIGNAL(sglHttpNetError(bool, QString)));
    QMetaObject::invokeMethod(m_storeObject, "sltGoToLoginAgain");
    // The four slots give four sglHttpNetError signals in call order. Index 0 is the
    // authentication error. Indices 1 to 3 are the connect error, the time-out and the generic
    // error. All three carry false and the connect-error text; the generic one does not pass on
    // "boom".
    for (const char *slot : { "sltHttpAuthenticateError", "sltHttpConnectError", "slthttptimeout" })
        QMetaObject::invokeMethod(m_storeObject, slot);
    QMetaObject::invokeMethod(m_storeObject, "sltHttpNetError", Q_ARG(QString, QStringLiteral("boom")));
    EXPECT_EQ(again.count(), 1);
    ASSERT_EQ(netErrors.count(), 4);
    EXPECT_EQ(netErrors.at(0).at(1).toString(), QStringLiteral("ID_Cloud_Authenticate_Error"));
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(netErrors.at(i).at(0).toBool());
        EXPECT_EQ(netErrors.at(i).at(1).toString(), QStringLiteral("ID_NetWork_Connect_Error"));
    }
}

// Each logout type ends the login and clears the user info. Only the three known types send the
// LoggedOut report; "SomethingElse" leaves only the LoggedIn report.
TEST_F(UserledgerFixture, LoginThenLogoutTypesEachReportOnce)
{
    loadStore();
    m_store->showLoginWindow(QJsonObject(), {}, nullptr);
    struct Case
    {
        const char *type;
        bool reports;
    };
    const Case cases[] = { { "PantouraLogOutSelf", true }, { "TavoLogOutSelf", true }, { "TavoGlobalLogOut", true },
        { "SomethingElse", false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        m_states->clear();
        m_stateInfos->clear();
        dialogResult(QStringLiteral("PantouraLoginSelf"), accountLogin("7", "bob", "", "0", "CodeLogin"));
        EXPECT_TRUE(m_store->isLogin());
        EXPECT_EQ(m_store->getUserInfoValue(QStringLiteral("userName")), QStringLiteral("bob"));
        EXPECT_EQ(m_store->getUserInfoValue(QStringLiteral("OylaToken")), QStringLiteral("oyla-7"));
        // "UID" yields an empty string even though the login gave uid "7".
        EXPECT_EQ(m_store->getUserInfoValue(QStringLiteral("UID")), QString());
        EXPECT_EQ(m_store->getUserInfoVariant(QStringLiteral("loginType")).toString(), QStringLiteral("CodeLogin"));
        EXPECT_FALSE(m_store->getUserInfoVariant(QStringLiteral("absent")).isValid());

        m_store->logout(QLatin1String(c.type), QString());
        // Gives queued work from the logout time to run before the state spies are read.
        QTest::qWait(50);
        EXPECT_FALSE(m_store->isLogin());
        EXPECT_TRUE(m_store->getUserInfo().isEmpty());
        ASSERT_EQ(m_states->count(), c.reports ? 2 : 1);
        EXPECT_EQ(m_states->at(0).at(0).value<LoginState>(), LoggedIn);
        EXPECT_EQ(m_stateInfos->at(0).at(0).toJsonObject(), stateInfo("0", "CodeLogin"));
        if (c.reports) {
            EXPECT_EQ(m_states->at(1).at(0).value<LoginState>(), LoggedOut);
            EXPECT_EQ(m_stateInfos->at(1).at(0).toJsonObject(), stateInfo("1", ""));
        }
    }
    // The dialog's own logout result reports the same way.
    dialogResult(QStringLiteral("PantouraLoginSelf"), accountLogin("7", "bob", "", "0"));
    m_states->clear();
    // The dialog's TavoLogOutSelf result ends the login like logout() does and sends one LoggedOut
    // report.
    dialogResult(QStringLiteral("TavoLogOutSelf"), QJsonObject());
    ASSERT_EQ(m_states->count(), 1);
    EXPECT_EQ(m_states->at(0).at(0).value<LoginState>(), LoggedOut);
    // Without single sign-on no instant-messaging call is ever recorded.
    EXPECT_EQ(fakeCalls().filter(QStringLiteral("IM")), QStringList()) << "instant messaging never enabled";
}

// The kick-off sends logoutIM and uninitIM even though IM never started, then reports KickedOff
// with state "2".
TEST_F(UserledgerFixture, KickOffEndsInstantMessagingEvenWhenNeverStarted)
{
    loadStore();
    m_store->showLoginWindow(QJsonObject(), {}, nullptr);
    dialogResult(QStringLiteral("PantouraLoginSelf"), accountLogin("7", "bob", "", "0"));
    m_states->clear();
    m_stateInfos->clear();
    QMetaObject::invokeMethod(m_storeObject, "sltKickOffline");
    // mid(1) skips the first call record, which was made before the kick-off.
    EXPECT_EQ(fakeCalls().mid(1), QStringList({ "logoutIM", "uninitIM" }));
    ASSERT_EQ(m_states->count(), 1);
    EXPECT_EQ(m_states->at(0).at(0).value<LoginState>(), KickedOff);
    EXPECT_EQ(m_stateInfos->at(0).at(0).toJsonObject(), stateInfo("2", ""));
    EXPECT_FALSE(m_store->isLogin());
}

// Checks which login request each form of loginByToken leads to, and how a refused or accepted
// reply is handled.
TEST_F(UserledgerFixture, SilentLoginsAndTheirReplies)
{
    loadStore();
    // A token of the sister cloud: the token request first, the login with its answer.
    m_store->loginByToken(json("{\"uid\":\"u1\",\"OylaToken\":\"o\",\"class_list\":[1,2]}"));
    // A failed token answer does nothing. Only the successful one, carrying "fresh", leads to the
    // silent login with u1 and that token.
    invokeFake("tokenAnswer", Q_ARG(bool, false), Q_ARG(QString, QStringLiteral("ignored")));
    QTest::qWait(50);
    invokeFake("tokenAnswer", Q_ARG(bool, true), Q_ARG(QString, QStringLiteral("fresh")));
    EXPECT_TRUE(QTest::qWaitFor([&]() { return fakeCalls().size() >= 2; }, 2000));
    // A user id and token: straight to the silent login; neither: nothing.
    m_store->loginByToken(json("{\"uid\":\"u2\",\"token\":\"t2\"}"));
    // A uid with no token records no call. LoginProcess's record leaves the password out.
    m_store->loginByToken(json("{\"uid\":\"u3\"}"));
    m_store->LoginProcess(QStringLiteral("ann"), QStringLiteral("secret"), 1, false);
    EXPECT_EQ(fakeCalls(),
        QStringList({ "loginToken(u1)", "quckLoginProcess(u1,fresh,0,0)", "quckLoginProcess(u2,t2,0,0)",
            "LoginProcess(ann,1,0)" }));

    // A refused reply ends the reply wiring and reports nothing.
    invokeFake("operatorReply", Q_ARG(QJsonObject, json("{\"success\":false,\"message\":\"no\"}")));
    QTest::qWait(50);
    EXPECT_EQ(m_states->count(), 0);
    // The refused reply disconnects the reply handling, recorded as endSignal, with no state
    // report.
    EXPECT_EQ(fakeCalls().last(), QStringLiteral("endSignal(quckLoginProcess)"));

    m_store->loginWithUserInfo(json("{\"uid\":\"u4\",\"token\":\"t4\",\"class_list\":[\"c\"]}"));
    invokeFake("operatorReply",
        Q_ARG(QJsonObject, json("{\"success\":true,\"data\":{\"uid\":\"u4\",\"username\":\"dan\",\"token\":\"t4\"}}")));
    EXPECT_TRUE(QTest::qWaitFor([&]() { return m_states->count() == 1; }, 2000));
    // The accepted reply logs in with executeStyle "1". The class_list comes from the request,
    // since the reply carries none.
    EXPECT_EQ(m_store->getUserInfoValue(QStringLiteral("executeStyle")), QStringLiteral("1"));
    EXPECT_EQ(m_store->getUserInfo().value(QStringLiteral("class_list")).toArray(), QJsonArray({ "c" }));
    EXPECT_EQ(m_stateInfos->at(0).at(0).toJsonObject(), stateInfo("0", ""));
    QTest::qWait(50);
    // A second wait shows no further report: the reply wiring was ended after the one reply.
    EXPECT_EQ(m_states->count(), 1) << "the reply wiring ended with the reply";
}

// Without the login plugin the window and login calls report nothing. A login through the slot, a
// logout and a kick-off still give three reports (LoggedIn, LoggedOut, KickedOff), and the login
// is still saved as one row.
TEST_F(UserledgerFixture, NoLoginPluginStillReportsAndRemembers)
{
    loadStore(false);
    m_store->showLoginWindow(json("{\"imSetting\":{\"singleSignOn\":true,\"imModel\":1}}"), {}, nullptr);
    m_store->showLoginTickOffWindow(QJsonObject(), nullptr);
    m_store->closeLoginWindow();
    m_store->LoginProcess(QStringLiteral("ann"), QStringLiteral("x"), 0, false);
    m_store->loginByToken(json("{\"uid\":\"u\",\"OylaToken\":\"o\"}"));
    m_store->loginWithUserInfo(json("{\"uid\":\"u\",\"token\":\"t\"}"));
    EXPECT_EQ(m_states->count(), 0);

    QMetaObject::invokeMethod(m_storeObject, "sltgoToCommonLogin", Q_ARG(QString, QStringLiteral("PantouraLoginSelf")),
        Q_ARG(QJsonObject, accountLogin("5", "eve", "", "0")));
    m_store->logout(QStringLiteral("PantouraLogOutSelf"), QString());
    QMetaObject::invokeMethod(m_storeObject, "sltKickOffline");
    ASSERT_EQ(m_states->count(), 3);
    EXPECT_EQ(m_states->at(2).at(0).value<LoginState>(), KickedOff);
    EXPECT_EQ(dbRows().size(), 1);
}

// A listening QTcpServer on a free port makes the probe succeed, so the login goes on to start
// instant messaging.
TEST_F(UserledgerFixture, InstantMessagingLoginAfterReachableProbe)
{
    QTcpServer cloud;
    ASSERT_TRUE(cloud.listen(QHostAddress::LocalHost, 0));
    setProbePort(cloud.serverPort());
    loadStore();
    QCoreApplication::setApplicationName(QStringLiteral("TavoZeb"));
    // initIM's three numbers follow imModel, app_id and accountType in that order, as checked
    // below.
    m_store->showLoginWindow(json("{\"appname\":\"Board\",\"imSetting\":{\"singleSignOn\":true,\"imModel\":1,\"app_"
                                  "id\":2,\"accountType\":3}}"),
        {}, nullptr);
    // A later window without single sign-on leaves it enabled.
    m_store->showLoginWindow(json("{\"appname\":\"Board\",\"imSetting\":{\"singleSignOn\":false}}"), {}, nullptr);
    dialogResult(QStringLiteral("PantouraLoginSelf"), accountLogin("9", "kim", "", "0"));
    EXPECT_TRUE(
        QTest::qWaitFor([&]() { return fakeCalls().contains(QStringLiteral("loginIM(9_sig_1_Board,tcs)")); }, 5000))
        << fakeCalls().join(QLatin1Char(' ')).toStdString();
    // Exactly one initIM, so the second window did not start a second one.
    EXPECT_EQ(fakeCalls().filter(QStringLiteral("initIM")), QStringList({ "initIM(1,2,3)" }));
    m_store->logout(QStringLiteral("TavoLogOutSelf"), QString());
    EXPECT_EQ(fakeCalls().mid(fakeCalls().size() - 2), QStringList({ "logoutIM", "uninitIM" }));
}

// The stalled listener keeps the probe waiting while the logout runs. The logout still stops IM,
// and the probe's later result must not start a login.
TEST_F(UserledgerFixture, InstantMessagingLoginDroppedWhenLogoutCameFirst)
{
    FullBacklogListener stalled;
    setProbePort(stalled.port());
    loadStore();
    m_store->showLoginWindow(json("{\"imSetting\":{\"singleSignOn\":true}}"), {}, nullptr);
    dialogResult(QStringLiteral("PantouraLoginSelf"), accountLogin("9", "kim", "", "0"));
    // The probe is still waiting for its connection: the GUI thread is not.
    m_store->logout(QStringLiteral("PantouraLogOutSelf"), QString());
    EXPECT_EQ(fakeCalls().mid(fakeCalls().size() - 2), QStringList({ "logoutIM", "uninitIM" }))
        << "a login was started, so its logout is sent";
    // Waits long enough for the stalled probe to give up before checking that no loginIM followed.
    QTest::qWait(3500);
    EXPECT_EQ(fakeCalls().filter(QStringLiteral("loginIM")), QStringList());
}

// With no probe port set the probe cannot reach the cloud, so no loginIM is recorded, but the
// logout still sends logoutIM.
TEST_F(UserledgerFixture, InstantMessagingNotStartedWhenCloudUnreachable)
{
    loadStore();
    m_store->showLoginWindow(json("{\"imSetting\":{\"singleSignOn\":true}}"), {}, nullptr);
    dialogResult(QStringLiteral("PantouraLoginSelf"), accountLogin("9", "kim", "", "0"));
    QTest::qWait(300);
    EXPECT_EQ(fakeCalls().filter(QStringLiteral("loginIM")), QStringList());
    // Still counted as started: the logout ends it.
    m_store->logout(QStringLiteral("PantouraLogOutSelf"), QString());
    EXPECT_TRUE(fakeCalls().contains(QStringLiteral("logoutIM")));
}
