// The store's current-user messages on the real IPC channel (port 23333 in a private runtime
// folder). The test's own KsIPC plays another program of the same user.
#include "KsIPC.h"
#include "UserledgerFixture.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Readable failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QJsonValue &value, std::ostream *out)
{
    *out << QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).constData();
}
inline void PrintTo(const QJsonObject &object, std::ostream *out)
{
    *out << QJsonDocument(object).toJson(QJsonDocument::Compact).constData();
}
QT_END_NAMESPACE

namespace {

constexpr int kPort = 23333;

// The wire form written out here on purpose, not taken from the store: Base64 of the UTF-8 of
// the JSON message.
QString wire(const QString &eventId, const QJsonObject &property)
{
    const QJsonObject message { { "scenario", "ID_SCENARIO_UNKNOW" }, { "from", "ID_PC_OTHER" }, { "eventid", eventId },
        { "property", property } };
    return QString::fromLatin1(QJsonDocument(message).toJson().toBase64());
}

QJsonObject unwire(const QString &text)
{
    return QJsonDocument::fromJson(QByteArray::fromBase64(text.toUtf8())).object();
}

QJsonObject otherUser(const QString &uid, const QString &name, const QString &token)
{
    return { { "uid", uid }, { "username", name }, { "token", token }, { "avatar", "" }, { "realname", "R " + name } };
}

class UserledgerIpcTest : public UserledgerFixture
{
protected:
    void SetUp() override
    {
        UserledgerFixture::SetUp();
        ASSERT_TRUE(m_runtime.isValid());
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        for (const char *name : { "runInScreen", "runinscreen", "currentUserLogout" })
            QCoreApplication::instance()->setProperty(name, QVariant());
        loadStore();
        m_storeIpc = std::make_unique<KsIPC>(kPort, false);
        m_other = std::make_unique<KsIPC>(kPort, false);
        m_store->setIPC(m_storeIpc.get());
        m_heardByStore = std::make_unique<QSignalSpy>(m_storeIpc.get(), SIGNAL(sigRecvInfo(QString)));
        m_heardByOther = std::make_unique<QSignalSpy>(m_other.get(), SIGNAL(sigRecvInfo(QString)));
        m_offered = std::make_unique<QSignalSpy>(m_storeObject, SIGNAL(sglSendQuckLoginUserInfo(QJsonObject)));
        m_unite = std::make_unique<QSignalSpy>(m_storeObject, SIGNAL(sgluniteLoginWithInfo(QJsonObject)));
        m_checked = std::make_unique<QSignalSpy>(m_storeObject, SIGNAL(sglCheckQuckLoginInfoResult(QJsonObject, bool)));
    }

    void TearDown() override
    {
        m_offered.reset();
        m_unite.reset();
        m_checked.reset();
        m_heardByStore.reset();
        m_heardByOther.reset();
        UserledgerFixture::TearDown();
        m_storeIpc.reset();
        m_other.reset();
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
        for (const char *name : { "runInScreen", "runinscreen", "currentUserLogout" })
            QCoreApplication::instance()->setProperty(name, QVariant());
    }

    // Sends as the other program and waits until the store has handled the text: its channel
    // hands each text to the store before this test's spy.
    void sendAsOther(const QString &text)
    {
        const int before = heardTimes(*m_heardByStore, text);
        ASSERT_EQ(m_other->sentInfo(text), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return heardTimes(*m_heardByStore, text) > before; }, 5000));
    }

    static int heardTimes(const QSignalSpy &heard, const QString &text)
    {
        int count = 0;
        for (const QList<QVariant> &args : heard)
            count += args.first().toString() == text ? 1 : 0;
        return count;
    }

    // What the other program heard from the store, decoded, with that event id.
    QList<QJsonObject> heardFromStore(const QString &eventId) const
    {
        QList<QJsonObject> found;
        for (const QList<QVariant> &args : *m_heardByOther) {
            const QJsonObject message = unwire(args.first().toString());
            if (message.value("eventid") == eventId && message.value("from") == QJsonValue("ID_PC_NETCORE"))
                found << message;
        }
        return found;
    }

    bool waitHeard(const QString &eventId, int count)
    {
        return QTest::qWaitFor([&] { return heardFromStore(eventId).size() >= count; }, 5000);
    }

    // Sends a marker as the other program and waits until both heard it: what the store sent
    // before has arrived.
    void drain()
    {
        const QString marker = wire("ID_TEST_MARKER", { { "n", ++m_markers } });
        ASSERT_EQ(m_other->sentInfo(marker), 0);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return heardTimes(*m_heardByOther, marker) == 1 && heardTimes(*m_heardByStore, marker) == 1; },
            5000));
    }

    // The uid of the user in the store's announcement number index.
    QString sentUid(int index) const
    {
        const QList<QJsonObject> sent = heardFromStore("ID_NETCORE_CURRENTUSERINFO");
        return sent.value(index).value("property").toObject().value("user").toObject().value("uid").toString();
    }

    static int fromStore(const QSignalSpy &heard)
    {
        int count = 0;
        for (const QList<QVariant> &args : heard)
            count += unwire(args.first().toString()).value("from") == QJsonValue("ID_PC_NETCORE") ? 1 : 0;
        return count;
    }

    // The store hears its own messages too: waits until it has handled all it sent so far.
    void settle()
    {
        drain();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fromStore(*m_heardByStore) == fromStore(*m_heardByOther); }, 5000));
    }

    QJsonObject quickLoginUser()
    {
        const int before = m_offered->count();
        QMetaObject::invokeMethod(m_storeObject, "sltGetQuckLoginUserInfo");
        return m_offered->count() > before ? m_offered->last().first().toJsonObject() : QJsonObject();
    }

    QTemporaryDir m_runtime;
    QByteArray m_oldRuntime;
    std::unique_ptr<KsIPC> m_storeIpc;
    std::unique_ptr<KsIPC> m_other;
    std::unique_ptr<QSignalSpy> m_heardByStore;
    std::unique_ptr<QSignalSpy> m_heardByOther;
    std::unique_ptr<QSignalSpy> m_offered;
    std::unique_ptr<QSignalSpy> m_unite;
    std::unique_ptr<QSignalSpy> m_checked;
    int m_markers = 0;
};

TEST_F(UserledgerIpcTest, NewestAnnouncedUserIsOfferedAndALogoutLeavesNoCopyOfIt)
{
    const QJsonObject a = otherUser("1", "A", "ta");
    const QJsonObject b = otherUser("2", "B", "tb1");
    const QJsonObject bAgain = otherUser("2", "B", "tb2");
    for (const QJsonObject &user : { a, b, bAgain })
        sendAsOther(wire("ID_NETCORE_CURRENTUSERINFO", { { "user", user } }));
    ASSERT_EQ(m_offered->count(), 3) << "logged out: every announcement is offered";
    EXPECT_EQ(m_offered->last().first().toJsonObject(), bAgain);

    sendAsOther(wire("ID_NETCORE_CURRENTUSERINFO_LOGOUT", { { "user", bAgain } }));
    EXPECT_EQ(quickLoginUser(), a);
    QMetaObject::invokeMethod(m_storeObject, "sltCheckQuckLoginInfo", Q_ARG(QString, "B"));
    EXPECT_FALSE(m_checked->last().at(1).toBool());
    QMetaObject::invokeMethod(m_storeObject, "sltCheckQuckLoginInfo", Q_ARG(QString, "A"));
    EXPECT_TRUE(m_checked->last().at(1).toBool());
    EXPECT_EQ(m_checked->last().at(0).toJsonObject(), a);

    // With A gone too, nobody is left: no stale copy of B takes its place.
    sendAsOther(wire("ID_NETCORE_CURRENTUSERINFO_LOGOUT", { { "user", a } }));
    EXPECT_EQ(quickLoginUser(), QJsonObject());
    QMetaObject::invokeMethod(m_storeObject, "sltCheckQuckLoginInfo", Q_ARG(QString, "B"));
    EXPECT_EQ(m_checked->last().at(0).toJsonObject(), QJsonObject());
    EXPECT_FALSE(m_checked->last().at(1).toBool());
    QMetaObject::invokeMethod(m_storeObject, "sltCheckQuckLoginInfo", Q_ARG(QString, ""));
    EXPECT_FALSE(m_checked->last().at(1).toBool());
}

TEST_F(UserledgerIpcTest, OwnLoginIsAnnouncedOnceWithOnlyTheUser)
{
    QJsonObject login = accountLogin("7", "bob", "pw", "1");
    login.remove("avatar");
    dialogResult("PantouraLoginSelf", login);
    ASSERT_TRUE(waitHeard("ID_NETCORE_CURRENTUSERINFO", 1));
    drain();
    const QList<QJsonObject> sent = heardFromStore("ID_NETCORE_CURRENTUSERINFO");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().value("scenario"), QJsonValue("ID_SCENARIO_UNKNOW"));
    const QJsonObject property = sent.first().value("property").toObject();
    EXPECT_EQ(property.keys(), QStringList { "user" });
    const QJsonObject expected { { "uid", "7" }, { "username", "bob" }, { "token", "tk-7" },
        { "avatar", QJsonValue::Null }, { "realname", "Real bob" } };
    EXPECT_EQ(property.value("user").toObject(), expected);

    // Logged in, a further announcement is kept but not offered.
    settle();
    const int offered = m_offered->count();
    sendAsOther(wire("ID_NETCORE_CURRENTUSERINFO", { { "user", otherUser("9", "eve", "te") } }));
    EXPECT_EQ(m_offered->count(), offered);
    EXPECT_EQ(quickLoginUser().value("username"), QJsonValue("eve"));
}

TEST_F(UserledgerIpcTest, GlobalLogoutEndsTheLoginOnlyWhenAnotherApplicationSentIt)
{
    openWindowOnce();
    const QString ownApp = fakeSettings().value("appname").toString();
    ASSERT_FALSE(ownApp.isEmpty());

    // Our own global logout is announced, comes back, and must not end the login made since.
    dialogResult("PantouraLoginSelf", accountLogin("7", "bob", "", "0"));
    m_store->logout("TavoGlobalLogOut", QString());
    ASSERT_TRUE(waitHeard("ID_DOORLANE_IPC_USERLOGOUT", 1));
    const QJsonObject property = heardFromStore("ID_DOORLANE_IPC_USERLOGOUT").first().value("property").toObject();
    EXPECT_EQ(property.value("logoutType"), QJsonValue("TavoGlobalLogOut"));
    EXPECT_EQ(property.value("ap"), QJsonValue(ownApp));
    EXPECT_EQ(property.value("user").toObject().value("uid"), QJsonValue("7"));
    dialogResult("PantouraLoginSelf", accountLogin("8", "ann", "", "0"));
    drain();
    EXPECT_TRUE(m_store->isLogin());

    const struct
    {
        const char *logoutType;
        QString ap;
        bool endsLogin;
    } cases[] = {
        { "TavoGlobalLogOut", ownApp, false },
        { "TavoLogOutSelf", "OtherApp", false },
        { "TavoGlobalLogOut", "OtherApp", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.logoutType) + " from " + c.ap.toStdString());
        m_states->clear();
        m_stateInfos->clear();
        sendAsOther(wire("ID_DOORLANE_IPC_USERLOGOUT", { { "logoutType", c.logoutType }, { "ap", c.ap } }));
        EXPECT_EQ(m_store->isLogin(), !c.endsLogin);
        ASSERT_EQ(m_states->count(), c.endsLogin ? 1 : 0);
        if (c.endsLogin) {
            EXPECT_EQ(m_states->first().first().value<LoginState>(), LoggedOut);
            EXPECT_EQ(m_stateInfos->first().first().toJsonObject(),
                (QJsonObject { { "LoginState", "1" }, { "LoginType", "" } }));
        }
    }
}

TEST_F(UserledgerIpcTest, TextsThatAreNoMessageAreIgnored)
{
    const QString texts[] = {
        "%%% not base64 %%%",
        QString::fromLatin1(QByteArray("not json").toBase64()),
        QString::fromLatin1(QByteArray("[1,2]").toBase64()),
        wire("ID_UNKNOWN_EVENT", { { "user", otherUser("1", "A", "t") } }),
        wire("ID_NETCORE_CURRENTUSERINFO", { { "user", "A" } }),
        wire("ID_NETCORE_CURRENTUSERINFO", {}),
    };
    for (const QString &text : texts)
        sendAsOther(text);
    EXPECT_EQ(m_offered->count(), 0);
    EXPECT_EQ(quickLoginUser(), QJsonObject());
    sendAsOther(wire("ID_NETCORE_CURRENTUSERINFO", { { "user", otherUser("1", "A", "t") } }));
    EXPECT_EQ(m_offered->count(), 1);
}

TEST_F(UserledgerIpcTest, ScreenProgramLogsAnAnnouncedUserInUntilAnotherProgramLoggedOut)
{
    QCoreApplication::instance()->setProperty("runInScreen", true);
    sendAsOther(wire("ID_NETCORE_CURRENTUSERINFO", { { "user", otherUser("1", "A", "ta") } }));
    ASSERT_EQ(m_unite->count(), 1);
    EXPECT_EQ(m_unite->first().first().toJsonObject(), (QJsonObject { { "uid", "1" }, { "token", "ta" } }));

    sendAsOther(wire("ID_NETCORE_CURRENTUSERINFO_LOGOUT", { { "user", otherUser("1", "A", "ta") } }));
    EXPECT_TRUE(QCoreApplication::instance()->property("currentUserLogout").toBool());
    // A login here does not clear it: no announced user is logged in directly any more.
    dialogResult("PantouraLoginSelf", accountLogin("7", "bob", "", "0"));
    m_store->logout("TavoLogOutSelf", QString());
    settle();
    sendAsOther(wire("ID_NETCORE_CURRENTUSERINFO", { { "user", otherUser("2", "B", "tb") } }));
    EXPECT_EQ(m_unite->count(), 1);
    EXPECT_TRUE(QCoreApplication::instance()->property("currentUserLogout").toBool());
    EXPECT_EQ(m_offered->last().first().toJsonObject().value("username"), QJsonValue("B"));
}

TEST_F(UserledgerIpcTest, EachMessageIsHandledOnceWhateverTheCallsOfSetIpc)
{
    KsIPC replacement(kPort, false);
    m_store->setIPC(m_storeIpc.get());
    m_store->setIPC(m_storeIpc.get());
    sendAsOther(wire("ID_NETCORE_CURRENTUSERINFO", { { "user", otherUser("1", "A", "ta") } }));
    EXPECT_EQ(m_offered->count(), 1);

    // A new channel replaces the old one, which still hears the port.
    m_store->setIPC(&replacement);
    EXPECT_EQ(m_store->getIPC(), &replacement);
    QSignalSpy heardByReplacement(&replacement, SIGNAL(sigRecvInfo(QString)));
    sendAsOther(wire("ID_NETCORE_CURRENTUSERINFO", { { "user", otherUser("2", "B", "tb") } }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heardByReplacement.count() == 1; }, 5000));
    EXPECT_EQ(m_offered->count(), 2);
    m_store->setIPC(m_storeIpc.get());
}

TEST_F(UserledgerIpcTest, QueryIsAnsweredOnlyWithThisProgramsOwnUser)
{
    const QString query = wire("ID_NETCORE_QUERYCURRENTUSERINFO", {});
    // Logged out and nobody announced: nothing to say.
    sendAsOther(query);
    drain();
    EXPECT_TRUE(heardFromStore("ID_NETCORE_CURRENTUSERINFO").isEmpty());

    // Logged in: its own announcement comes back and is the current quick-login user; a query
    // repeats it.
    dialogResult("PantouraLoginSelf", accountLogin("7", "bob", "", "0"));
    ASSERT_TRUE(waitHeard("ID_NETCORE_CURRENTUSERINFO", 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return quickLoginUser().value("uid") == QJsonValue("7"); }, 5000));
    sendAsOther(query);
    ASSERT_TRUE(waitHeard("ID_NETCORE_CURRENTUSERINFO", 2));
    EXPECT_EQ(sentUid(1), "7");

    // Another program's user is the current quick-login user: a query gets no answer here.
    settle();
    sendAsOther(wire("ID_NETCORE_CURRENTUSERINFO", { { "user", otherUser("9", "eve", "te") } }));
    sendAsOther(query);
    drain();
    EXPECT_EQ(heardFromStore("ID_NETCORE_CURRENTUSERINFO").size(), 2);

    // That user logs out: this program's own user is the current one again, and is announced.
    sendAsOther(wire("ID_NETCORE_CURRENTUSERINFO_LOGOUT", { { "user", otherUser("9", "eve", "te") } }));
    ASSERT_TRUE(waitHeard("ID_NETCORE_CURRENTUSERINFO", 3));
    EXPECT_EQ(sentUid(2), "7");
    // Nobody is left in the list: this program answers with the user it has logged in.
    sendAsOther(wire("ID_NETCORE_CURRENTUSERINFO_LOGOUT", { { "user", otherUser("7", "bob", "tk-7") } }));
    ASSERT_TRUE(waitHeard("ID_NETCORE_CURRENTUSERINFO", 4));
    EXPECT_EQ(sentUid(3), "7");
}

TEST_F(UserledgerIpcTest, KickOffAndTheEndOfTheStoreAnnounceTheLogout)
{
    dialogResult("PantouraLoginSelf", accountLogin("7", "bob", "", "0"));
    QMetaObject::invokeMethod(m_storeObject, "sltKickOffline");
    ASSERT_TRUE(waitHeard("ID_NETCORE_CURRENTUSERINFO_LOGOUT", 1));
    QJsonObject property = heardFromStore("ID_NETCORE_CURRENTUSERINFO_LOGOUT").last().value("property").toObject();
    EXPECT_EQ(property.keys(), QStringList { "user" });
    EXPECT_EQ(property.value("user").toObject().value("uid"), QJsonValue("7"));

    // Gone while nobody is logged in: the announcement still goes, its members null.
    delete m_storeObject;
    m_storeObject = nullptr;
    m_offered.reset();
    m_unite.reset();
    m_checked.reset();
    ASSERT_TRUE(waitHeard("ID_NETCORE_CURRENTUSERINFO_LOGOUT", 2));
    property = heardFromStore("ID_NETCORE_CURRENTUSERINFO_LOGOUT").last().value("property").toObject();
    EXPECT_EQ(property.keys(), QStringList { "user" });
    for (const char *key : { "uid", "username", "token", "avatar", "realname" })
        EXPECT_TRUE(property.value("user").toObject().value(key).isNull()) << key;
}

} // namespace

namespace {

// The kick-off event comes from the instant-messaging side: only a store that runs single
// sign-on acts on it (the condition covers the whole of its handling); without it the login
// stays.
TEST_F(UserledgerIpcTest, KickOffEventEndsTheLoginOnlyWithSingleSignOn)
{
    openWindowOnce();
    dialogResult("PantouraLoginSelf", accountLogin("7", "bob", "", "0"));
    ASSERT_TRUE(m_store->isLogin());
    m_states->clear();
    m_stateInfos->clear();
    sendAsOther(wire("ID_DOORLANE_IPC_USERKICKOFF", {}));
    EXPECT_TRUE(m_store->isLogin()) << "single sign-on is off";
    EXPECT_EQ(m_states->count(), 0);

    // The host turns single sign-on on with the login window's settings.
    m_store->showLoginWindow(QJsonObject { { "imSetting", QJsonObject { { "singleSignOn", true } } } }, {}, nullptr);
    dialogResult("PantouraLoginSelf", accountLogin("8", "ann", "", "0"));
    ASSERT_TRUE(m_store->isLogin());
    m_states->clear();
    m_stateInfos->clear();
    sendAsOther(wire("ID_DOORLANE_IPC_USERKICKOFF", {}));
    EXPECT_FALSE(m_store->isLogin());
    ASSERT_EQ(m_states->count(), 1);
    EXPECT_EQ(m_states->first().first().value<LoginState>(), KickedOff);
    EXPECT_EQ(
        m_stateInfos->first().first().toJsonObject(), (QJsonObject { { "LoginState", "2" }, { "LoginType", "" } }));
}

} // namespace
