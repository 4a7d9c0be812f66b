// The plug-in object: loading, silent logins, the token login, the IM link and the
// logged-in-elsewhere window, each against the recording store and the fake cloud.
#include "LoginhubPluginFixture.h"

#include "KsIM.h"

#include <QApplication>
#include <QPluginLoader>
#include <QSignalSpy>
#include <QTest>

namespace {

// Successful reply the fake cloud gives to both the password and the token login paths. Its data
// names uid "7".
const char *const loginOk = R"({"success":true,"message":"ok","data":{"uid":"7","realname":"R","avatar":""}})";

// Set only while captureMessage is installed as the Qt message handler, and reset to null
// afterwards.
QStringList *capturedMessages = nullptr;
QtMessageHandler previousHandler = nullptr;

// Keeps each log message in the current list, if there is one, and then passes it on to the
// previous handler so normal output still appears.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (capturedMessages)
        *capturedMessages << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

using LoginhubPluginTest = LoginhubPluginFixture;

TEST_F(LoginhubPluginTest, LoadsAsOneObjectCastByItsIdentifier)
{
    EXPECT_STREQ(m_hubObject->metaObject()->className(), "KsLoginhub");
    EXPECT_EQ(m_hub->getObject(), m_hubObject);
    // The interface identifier cast is separate from the loader's IID "Netcore.KsLoginhub.Plugin",
    // which is checked below.
    EXPECT_NE(m_hubObject->qt_metacast("com.zum.tessel.netcore.IKsLoginhub/1.0"), nullptr);
    EXPECT_NE(m_hubObject->qt_metacast("IKsLoginhub"), nullptr);

    // A second loader of the same file: still the one object.
    QPluginLoader second(m_workDir.filePath("libloginhub.so"));
    // Loading the same library file through a new loader must give back the object already made in
    // SetUp.
    EXPECT_EQ(second.instance(), m_hubObject);
    EXPECT_EQ(second.metaData().value("IID").toString(), "Netcore.KsLoginhub.Plugin");
    EXPECT_EQ(second.metaData().value("className").toString(), "KsLoginhub");
    EXPECT_TRUE(second.metaData().value("MetaData").toObject().isEmpty());

    // The host installed no texts of the pages: the plug-in brought its own.
    EXPECT_EQ(
        QCoreApplication::translate("KsCommonLoginLeftPage", "ID_USE_OTHERACCOUNT"), QString::fromUtf8("使用其他账号"));
}

// Two password logins and one token login give three sigInfoMain replies on the one operator. The
// store then sees exactly three sltAutoLoginInfoMain(true) calls, not one per repeated connection.
TEST_F(LoginhubPluginTest, RepeatedSilentLoginsDeliverEachReplyOnce)
{
    m_cloud->setReply("*", "/api/userstep/login", 200, loginOk);
    m_cloud->setReply("*", "/api/userstep/loginbytoken", 200, loginOk);
    // Without an operator there is nothing to end.
    m_hub->endSignal("LoginProcess", m_store);

    m_hub->LoginProcess("13800000000", "pw", 1, false, m_store);
    // The operator only exists after the first silent login, so it is looked up here. The spy is
    // attached after that call, but the reply is asynchronous, so the spy still counts it.
    QObject *op = findOperator();
    ASSERT_NE(op, nullptr);
    QSignalSpy replies(op, SIGNAL(sigInfoMain(QJsonObject)));
    m_hub->LoginProcess("13800000000", "pw", 1, false, m_store);
    m_hub->quckLoginProcess("7", "tok", true, false, m_store);
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies.count() == 3; }, 5000));
    EXPECT_EQ(storeCount("sltAutoLoginInfoMain(true)"), 3) << storeCalls().join(' ').toStdString();

    // Another word leaves the link in place; a silent-login word ends it before the reply.
    m_hub->LoginProcess("13800000000", "pw", 1, false, m_store);
    // An unrelated word does not disconnect anything, so the fourth reply still reaches the store.
    m_hub->endSignal("somethingElse", m_store);
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies.count() == 4; }, 5000));
    EXPECT_EQ(storeCount("sltAutoLoginInfoMain(true)"), 4);
    m_hub->quckLoginProcess("7", "tok", true, false, m_store);
    // Ending the link straight after the call and before the reply arrives: the operator still
    // emits (the spy reaches 5), but the store stays at 4.
    m_hub->endSignal("quckLoginProcess", m_store);
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies.count() == 5; }, 5000));
    EXPECT_EQ(storeCount("sltAutoLoginInfoMain(true)"), 4);
}

// Only the reply link follows the newest receiver. Error signals stay with the first store, and a
// refused login reaches neither receiver.
TEST_F(LoginhubPluginTest, SecondReceiverGetsTheReplyButNotTheErrors)
{
    m_cloud->setReply("*", "/api/userstep/login", 200, loginOk);
    RecordingLoginStore second;
    m_hub->LoginProcess("13800000000", "pw", 0, false, m_store);
    ASSERT_TRUE(waitForStoreCall("sltAutoLoginInfoMain(true)"));
    // Ends m_store's reply link, so the next reply can only go to second.
    m_hub->endSignal("LoginProcess", m_store);

    m_hub->LoginProcess("13800000000", "pw", 0, false, &second);
    ASSERT_TRUE(waitForCall(second, "sltAutoLoginInfoMain(true)"));
    EXPECT_EQ(storeCount("sltAutoLoginInfoMain(true)"), 1);

    // A 500 status makes the operator report a network error. That error reaches m_store, not
    // second.
    m_cloud->setReply("*", "/api/userstep/login", 500, "{}");
    m_hub->LoginProcess("13800000000", "pw", 0, false, &second);
    ASSERT_TRUE(waitForStoreCall("sltHttpNetError"));
    EXPECT_EQ(second.count("sltHttpNetError"), 0);
    // A refused login reaches nobody through this road.
    m_cloud->setReply("*", "/api/userstep/login", 200, R"({"success":false,"message":"no"})");
    // The spy watches the operator because a refused login calls nothing on either store.
    QSignalSpy refused(findOperator(), SIGNAL(sigloginResult(bool, QString)));
    m_hub->LoginProcess("13800000000", "pw", 0, false, &second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.count() == 1; }, 5000));
    // The count is still just the one reply from the earlier successful login.
    EXPECT_EQ(second.calls.filter("sltAutoLoginInfoMain").size(), 1);
}

// Two token logins give two replies and two store calls. The log records the method name but never
// the user text passed in.
TEST_F(LoginhubPluginTest, TokenLoginAnswersOnceAndNeverLogsTheToken)
{
    m_cloud->setReply("*", "/api/login/token", 200, R"({"success":true,"message":"ok","data":"t"})");
    QStringList messages;
    capturedMessages = &messages;
    // The handler is installed only around the two calls, so it captures what loginToken logs
    // synchronously. It is restored before waiting for the replies.
    previousHandler = qInstallMessageHandler(captureMessage);
    m_hub->loginToken("secret-user-4711", m_store);
    m_hub->loginToken("secret-user-4711", m_store);
    qInstallMessageHandler(previousHandler);
    capturedMessages = nullptr;

    QSignalSpy replies(findOperator(), SIGNAL(sglLoginTokenReturn(bool, QString, QString)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies.count() == 2; }, 5000));
    EXPECT_EQ(storeCount("sltLoginTokenReturn(true)"), 2);
    EXPECT_FALSE(messages.filter("KsLoginhub::loginToken").isEmpty());
    EXPECT_TRUE(messages.filter("secret-user-4711").isEmpty()) << messages.join('\n').toStdString();
}

// Before initIM, loginIM uses default numbers. After initIM, it uses the numbers given there.
TEST_F(LoginhubPluginTest, InstantMessagingUsesDefaultsUntilInitAndConnectsKickOffOnce)
{
    KsIM *im = KsIM::getInstance();
    im->clearCalls();
    m_hub->loginIM("u1", "sig-one");
    ASSERT_EQ(im->calls().size(), 1);
    const QString defaults = im->calls().first();
    EXPECT_TRUE(defaults.startsWith("login(")) << defaults.toStdString();
    // Strips "login(" and ")" and splits on commas, e.g. "login(1234567890,u2,123)" gives
    // {"1234567890","u2","123"}.
    const QStringList numbers = defaults.mid(6).chopped(1).split(',');
    ASSERT_EQ(numbers.size(), 3);
    EXPECT_EQ(numbers[0].size(), 10);
    EXPECT_EQ(numbers[1], "u1");
    EXPECT_EQ(numbers[2].size(), 3);

    // initIM is expected to hand this property to setLogPath, as the first recorded call shows.
    qApp->setProperty("imLog", m_home.path());
    im->clearCalls();
    m_hub->initIM(2, 1234567890, 123, m_store);
    m_hub->initIM(2, 1234567890, 123, m_store);
    m_hub->loginIM("u2", "sig-two");
    EXPECT_EQ(
        im->calls().mid(0, 3), (QStringList { "setLogPath(" + m_home.path() + ")", "setIMModel(2)", "initIM()" }));
    EXPECT_EQ(im->calls().last(), "login(1234567890,u2,123)");
    // Neither signature given to loginIM appears in any recorded call.
    EXPECT_TRUE(im->calls().filter("sig-").isEmpty());

    // initIM ran twice, yet one kick-off gives one store call. After logoutIM the store no longer
    // hears kick-offs.
    im->emitKickOffline();
    EXPECT_EQ(storeCount("sltKickOffline"), 1);
    m_hub->logoutIM(m_store);
    im->emitKickOffline();
    EXPECT_EQ(storeCount("sltKickOffline"), 1);
    m_hub->uninitIM();
    EXPECT_EQ(im->calls().mid(im->calls().size() - 2), (QStringList { "logout()", "uninitIM()" }));
    // Cleared so the property does not carry over into anything else running in this process.
    qApp->setProperty("imLog", QVariant());
}

// Three requests make exactly one visible tick-off dialog. Its go-to-login-again signal reaches
// the store once.
TEST_F(LoginhubPluginTest, TickOffWindowIsMadeOnceAndAsksForLoginAgain)
{
    auto settings = baseSettings();
    for (int i = 0; i < 3; ++i)
        m_hub->getLoginTickOffWindow(settings, nullptr, m_store);
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("KsCommonLoginTickOffDialog"))
            windows << widget;
    }
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows.first()->isVisible());
    // invokeMethod on a signal emits it. The count is checked with no event-loop turn in between,
    // so delivery is expected to be immediate.
    QMetaObject::invokeMethod(windows.first(), "sigGoToLoginAgain");
    EXPECT_EQ(storeCount("sltGoToLoginAgain"), 1);
}
