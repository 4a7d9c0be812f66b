/*
 * Loads the test remembered-users store as a plug-in and drives it the way the login code and
 * cloud panel do. The first test scripts a login, connects to the store by string signatures, and
 * checks the order of signals the opened window gives; it then checks logout and the recorded
 * calls. The second test hands the store a KsIPC object and checks that a login reply is announced
 * to a second KsIPC on the same port. Both tests load through loadStore, which checks the
 * plug-in's IID before casting its instance.
 */
#include "FailOnConnectWarnings.h"
#include "IKsUserledger.h"
#include "KsIPC.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QPluginLoader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Receives the store's signals by signature, as the cloud panel does.
class Listener : public QObject
{
    Q_OBJECT
public:
    // Each received signal as one short text, in order of arrival, so a test can compare the whole
    // sequence at once.
    QStringList seen;
public slots:
    // Keeps only data.uid of the info object, e.g. "info:42" for the scripted reply.
    void onInfoMain(QJsonObject info) { seen << "info:" + info.value("data").toObject().value("uid").toString(); }
    // The state as its integer value; the first test reads 0 after the scripted login and 1 after
    // the self logout.
    void onLoginStateChanged(LoginState state) { seen << QStringLiteral("state:%1").arg(int(state)); }
    // The bool goes through the integer overload of arg, so an opened window reads "window:1".
    void onLoginWindowState(bool flag) { seen << QStringLiteral("window:%1").arg(flag); }
};

// Points the loader at the built plug-in path TESTSTORE_PLUGIN and reads its metadata before
// loading; a wrong IID is reported as a failure, but the instance is still tried. Returns null
// when loading fails or the instance does not implement IKsUserledger, with the reason left in the
// loader's errorString.
IKsUserledger *loadStore(QPluginLoader *loader)
{
    loader->setFileName(QStringLiteral(TESTSTORE_PLUGIN));
    EXPECT_EQ(loader->metaData().value("IID").toString(), QStringLiteral("Netcore.KsUserledger.Plugin"));
    return qobject_cast<IKsUserledger *>(loader->instance());
}

} // namespace

TEST(TestStore, LogsTheScriptedUserInWhenTheWindowIsAskedFor)
{
    tavoFailOnConnectWarnings();
    registerLoginStateMetaType();
    QPluginLoader loader;
    IKsUserledger *store = loadStore(&loader);
    ASSERT_NE(store, nullptr) << loader.errorString().toStdString();
    QObject *object = store->getObject();
    const QJsonObject reply {
        { "success", true },
        { "data", QJsonObject { { "uid", "42" }, { "realname", "A/B" }, { "avatar", "" } } },
    };
    // Reached through the meta-object because setScriptedLogin is not part of IKsUserledger;
    // clearCalls then empties the record so that calls holds only what follows.
    QMetaObject::invokeMethod(object, "setScriptedLogin", Q_ARG(QJsonObject, reply));
    QMetaObject::invokeMethod(object, "clearCalls");

    Listener listener;
    // String-based SIGNAL/SLOT connects, matched by signature at run time, as the cloud panel
    // reaches the store.
    QObject::connect(object, SIGNAL(sglInfoMain(QJsonObject)), &listener, SLOT(onInfoMain(QJsonObject)));
    QObject::connect(
        object, SIGNAL(sglLoginStateChanged(LoginState)), &listener, SLOT(onLoginStateChanged(LoginState)));
    QObject::connect(object, SIGNAL(sglLoginWindowState(bool)), &listener, SLOT(onLoginWindowState(bool)));

    // Asks for the window with only a scale factor; the call text recorded for it starts with that
    // settings object in compact JSON, as checked at the end.
    store->showLoginWindow(QJsonObject { { "scalefactor", 1.0 } }, {}, nullptr);
    EXPECT_FALSE(store->isLogin()) << "the login arrives from the event loop";
    // Spins the event loop for up to 5 s until four signals arrive: window opened, state 0, the
    // user's info, window closed, in that order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.seen.size() >= 4; }, 5000));
    EXPECT_EQ(listener.seen, (QStringList { "window:1", "state:0", "info:42", "window:0" }));
    EXPECT_TRUE(store->isLogin());
    // The realname is read back from the data object of the scripted reply.
    EXPECT_EQ(store->getUserInfoValue("realname"), QStringLiteral("A/B"));

    listener.seen.clear();
    // Only the logout type PantouraLogOutSelf emits a state change; the second logout, of another
    // type, leaves the list as it was.
    store->logout("PantouraLogOutSelf", "true");
    EXPECT_EQ(listener.seen, QStringList { "state:1" });
    EXPECT_FALSE(store->isLogin());
    store->logout("SomethingElse", "true");
    EXPECT_EQ(listener.seen, QStringList { "state:1" });

    // The test expects three entries, with the window request first and the self logout second, so
    // the isLogin and getUserInfoValue calls between them leave no entry.
    const QStringList calls = object->property("calls").toStringList();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_TRUE(calls.at(0).startsWith("showLoginWindow({\"scalefactor\":1}"));
    EXPECT_EQ(calls.at(1), QStringLiteral("logout(PantouraLogOutSelf,true)"));
}

TEST(TestStore, AnnouncesItsLoginOverTheIpcItIsGiven)
{
    // Gives the two KsIPC objects a fresh temporary XDG_RUNTIME_DIR.
    QTemporaryDir runtime;
    ScopedEnv env("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QPluginLoader loader;
    IKsUserledger *store = loadStore(&loader);
    ASSERT_NE(store, nullptr);
    // Two peers on the same port: the store sends through ipc, and other's sigRecvInfo shows what
    // reached a peer.
    KsIPC ipc(23333, false);
    KsIPC other(23333, false);
    QSignalSpy heard(&other, &KsIPC::sigRecvInfo);
    store->setIPC(&ipc);
    EXPECT_EQ(store->getIPC(), &ipc);

    // Feeds a login reply straight to the slot, without any window; uid 7 is what the announcement
    // must carry.
    QMetaObject::invokeMethod(store->getObject(), "sltAutoLoginInfoMain",
        Q_ARG(QJsonObject, QJsonObject({ { "success", true }, { "data", QJsonObject { { "uid", "7" } } } })));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.isEmpty(); }, 5000));
    // Each received text is Base64 of a JSON object holding eventid and property.
    const QJsonObject message
        = QJsonDocument::fromJson(QByteArray::fromBase64(heard.at(0).at(0).toString().toLatin1())).object();
    EXPECT_EQ(message.value("eventid").toString(), QStringLiteral("ID_NETCORE_CURRENTUSERINFO"));
    EXPECT_EQ(
        message.value("property").toObject().value("user").toObject().value("uid").toString(), QStringLiteral("7"));
    // Its own text comes back to it, as to every peer.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !store->getObject()->property("ipcTexts").toStringList().isEmpty(); }, 5000));
    // Detaches the IPC, which lives only in this stack frame, then logs out so that the store ends
    // the test logged out.
    store->setIPC(nullptr);
    store->logout("PantouraLogOutSelf", "true");
}

#include "TestStoreTest.moc"
