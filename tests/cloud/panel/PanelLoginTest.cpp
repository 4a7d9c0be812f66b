/*
 * Exercises the panel's login paths against the fake cloud and the test store: a second init, the
 * IPC socket's permissions and delivery, the IPC channel and request facade going away with the
 * panel, a scripted login with avatar and default folder, a failing avatar, and logout during an
 * upload. Each login test first sets the store's scripted reply through setScriptedLogin, then
 * calls logIn.
 */
#include "IKsCloudbase.h"
#include "IKsNetWorkManager.h"
#include "IKsUserledger.h"
#include "KsIPC.h"
#include "KsNetcore.h"
#include "PanelFixture.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>
#include <QTest>

#include <sys/stat.h>

namespace {

// A successful login reply with uid 42 and realname "Ms/Li"; only the avatar URL changes between
// tests. The login test expects the avatar file from this realname to be named Li.png.
QJsonObject loginReply(const QString &avatar)
{
    return QJsonObject {
        { "success", true },
        { "data",
            QJsonObject { { "uid", "42" }, { "realname", "Ms/Li" }, { "avatar", avatar }, { "token", "secret" } } },
    };
}

} // namespace

using PanelLoginTest = PanelFixture;

TEST_F(PanelLoginTest, SecondInitChangesNothing)
{
    KsClound *panel = initPanel();
    // A second init must not hand the store a second IPC channel, so setIPC is recorded once.
    panel->init(nullptr);
    ASSERT_NE(store(), nullptr);
    EXPECT_EQ(storeCalls().filter("setIPC").size(), 1);

    struct stat st;
    // The socket for port 23333 lives in the test's runtime folder and must be readable and
    // writable by its owner only.
    const QByteArray socket = QFile::encodeName(m_runtime.path() + "/tavo-ipc-23333.sock");
    ASSERT_EQ(::stat(socket.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    KsIPC other(23333, true);
    other.sentInfo(QStringLiteral("hello"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store()->property("ipcTexts").toStringList().isEmpty(); }, 5000));
    // The extra wait lets any duplicate delivery arrive before the list is compared.
    QTest::qWait(200);
    EXPECT_EQ(store()->property("ipcTexts").toStringList(), QStringList { "hello" });
    // init sets these from version.ini; SetUp cleared them beforehand.
    EXPECT_EQ(qApp->property("cloudHost").toString(), url(""));
    EXPECT_EQ(qApp->property("logincodeUrl").toString(), url("login"));
}

// The channel the panel hands the login manager goes away with the panel; the login manager,
// which lives on in its plug-in, lets go of it.
TEST_F(PanelLoginTest, ChannelGoesWithThePanel)
{
    KsClound *panel = initPanel();
    IKsUserledger *login = KsNetcore::getInst(panel)->getLoginManager();
    ASSERT_NE(login, nullptr);
    // Held by QPointer, so its destruction with the panel can be observed.
    const QPointer<KsIPC> channel = login->getIPC();
    ASSERT_FALSE(channel.isNull());
    m_panel.reset();
    EXPECT_TRUE(channel.isNull());
    EXPECT_EQ(login->getIPC(), nullptr);
}

// The request facade, with the network managers of the requests a login sent, goes with the
// panel while the application runs (at the process's exit their connections could no longer be
// freed); the next panel gets a fresh one.
TEST_F(PanelLoginTest, RequestFacadeGoesWithThePanel)
{
    m_cloud->setReply("*", "/api/pan/folders", 200, R"({"success":true,"data":[]})");
    KsClound *panel = initPanel();
    QMetaObject::invokeMethod(store(), "setScriptedLogin", Q_ARG(QJsonObject, loginReply(QString())));
    ASSERT_TRUE(logIn());
    // Waiting for the folder request ensures the login has actually sent requests through the
    // facade before the panel goes.
    ASSERT_TRUE(waitForRequestsTo("POST", "/api/pan/folders", 1));
    IKsCloudbase *http = KsNetcore::getInst(panel)->getHttpManager();
    ASSERT_NE(http, nullptr);
    const QPointer<QObject> facade = http->getObject();

    m_panel.reset();
    EXPECT_TRUE(facade.isNull());

    panel = initPanel();
    http = KsNetcore::getInst(panel)->getHttpManager();
    ASSERT_NE(http, nullptr);
    EXPECT_FALSE(QPointer<QObject>(http->getObject()).isNull());
}

TEST_F(PanelLoginTest, LoginBringsUserAvatarAndDefaultFolder)
{
    const QByteArray png = pngBytes();
    fakecloud::Route avatar;
    avatar.checkAuth = false;
    avatar.reply.body = png.toStdString();
    avatar.reply.contentType = "image/png";
    m_cloud->setRoute("GET", "/avatar.png", avatar);
    // Two folders share one name. The upload path checked below uses id 77, the entry whose
    // Folder_FID is "0".
    m_cloud->setReply("POST", "/api/pan/folders", 200,
        R"({"success":true,"data":[{"Folder_ID":"5","Folder_FID":"3","Folder_Name":"我的微课"},)"
        R"({"Folder_ID":"77","Folder_FID":"0","Folder_Name":"我的微课"}]})");
    KsClound *panel = initPanel();
    EXPECT_FALSE(panel->checkLoginStatus());
    QMetaObject::invokeMethod(store(), "setScriptedLogin", Q_ARG(QJsonObject, loginReply(url("avatar.png"))));

    QSignalSpy state(panel, &KsClound::sgnlLoginStateChanged);
    QSignalSpy result(panel, &KsClound::sgnlUserLoginResult);
    ASSERT_TRUE(logIn());
    // One state change for the login itself.
    ASSERT_EQ(state.count(), 1);
    EXPECT_TRUE(state.at(0).at(0).toBool());
    EXPECT_TRUE(result.at(0).at(0).toBool());
    EXPECT_EQ(result.at(0).at(1).toString(), QStringLiteral("Ms/Li"));
    const QString avatarPath = result.at(0).at(2).toString();
    EXPECT_EQ(QFileInfo(avatarPath).fileName(), QStringLiteral("Li.png"));
    EXPECT_FALSE(QImage(avatarPath).isNull());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(avatarPath).absolutePath()).constData(), &st), 0);
    // The avatar's folder must be private to its owner.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The upload path is set only after the folder reply is handled. By then a second login result
    // has been emitted, as the count below checks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->getUploadPath() == QStringLiteral("/wpan/42/77"); }, 5000))
        << panel->getUploadPath().toStdString();
    EXPECT_TRUE(panel->checkLoginStatus());
    EXPECT_EQ(result.count(), 2);
    EXPECT_EQ(panel->getUserInfo().value("uid").toString(), QStringLiteral("42"));
}

TEST_F(PanelLoginTest, FailedAvatarStillCompletesTheLogin)
{
    m_cloud->setReply("*", "/api/pan/folders", 200, R"({"success":true,"data":[]})");
    KsClound *panel = initPanel();
    // No route serves missing.png, so the avatar fails. The login still succeeds, with an empty
    // avatar path.
    QMetaObject::invokeMethod(store(), "setScriptedLogin", Q_ARG(QJsonObject, loginReply(url("missing.png"))));
    QSignalSpy result(panel, &KsClound::sgnlUserLoginResult);
    ASSERT_TRUE(logIn());
    EXPECT_TRUE(result.at(0).at(0).toBool());
    EXPECT_EQ(result.at(0).at(1).toString(), QStringLiteral("Ms/Li"));
    EXPECT_TRUE(result.at(0).at(2).toString().isEmpty());
}

TEST_F(PanelLoginTest, LogoutAsksWhileUploadingAndCancelsOnYes)
{
    fakecloud::Route quiet;
    // The upload request is received but never answered, so the upload stays in progress while
    // logout is tried.
    quiet.silent = true;
    m_cloud->setRoute("PUT", "/api/pan/upload", quiet);
    m_cloud->setReply("*", "/api/pan/folders", 200, R"({"success":true,"data":[]})");
    KsClound *panel = initPanel();
    QMetaObject::invokeMethod(store(), "setScriptedLogin", Q_ARG(QJsonObject, loginReply(QString())));
    ASSERT_TRUE(logIn());
    const QString local = writeFile("u.mp4", 1000);
    QSignalSpy errors(panel, &KsClound::sgnlError);
    QSignalSpy state(panel, &KsClound::sgnlLoginStateChanged);
    QSignalSpy kick(panel, &KsClound::sglUserKickOff);
    panel->uploadFiles({ { "u1", { local, "/wpan/42/77/u.mp4" } } }, true);
    ASSERT_TRUE(waitForRequestsTo("PUT", "/api/pan/upload"));

    // Set before logout, because logout opens a modal tip that blocks until it is answered.
    answerNextDialog(QStringLiteral("ID_NO"));
    // Answering no keeps everything as it was: no error, still logged in, and no logout call on
    // the store.
    EXPECT_FALSE(panel->logout());
    EXPECT_EQ(answeredTips(), QStringList { "ID_TIP_IS_UPLOADING" });
    EXPECT_EQ(errors.count(), 0);
    EXPECT_TRUE(panel->checkLoginStatus());
    EXPECT_FALSE(storeCalls().join("|").contains("logout("));

    answerNextDialog(QStringLiteral("ID_YES"));
    // Answering yes cancels the upload, which reports error 4 for u1. It then logs out through the
    // store, sends two false state changes and one kick-off signal.
    EXPECT_TRUE(panel->logout());
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).toString(), QStringLiteral("u1"));
    EXPECT_EQ(errors.at(0).at(1).toInt(), 4);
    EXPECT_TRUE(storeCalls().contains("logout(PantouraLogOutSelf,true)"));
    ASSERT_EQ(state.count(), 2);
    EXPECT_FALSE(state.at(0).at(0).toBool());
    EXPECT_FALSE(state.at(1).at(0).toBool());
    EXPECT_EQ(kick.count(), 1);
    EXPECT_FALSE(panel->checkLoginStatus());
    EXPECT_TRUE(panel->isUploading(false)) << "nothing pending after the logout";
}
