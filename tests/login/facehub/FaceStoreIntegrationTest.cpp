// Face login as the program meets it: the store (libuserledger.so, reached through the network
// centre) opens the real login dialog of libloginhub.so with the face plug-in beside it in
// "workDir"; the capture back end starts the camera-sharing service with the virtual camera; the
// fake cloud's face service (over TLS, signatures checked) and its account routes answer. Checked
// from outside the page: the store's report and database row, and the sharing service as a
// second proxy client sees it.
#include "AiTestFiles.h"
#include "FailOnConnectWarnings.h"
#include "FakeCloudServer.h"
#include "FakeCloudTls.h"
#include "FakeDemoAccount.h"
#include "FakeFaceApi.h"
#include "FakeFaceLogin.h"
#include "IKsUserledger.h"
#include "KsLoginKeys.h"
#include "KsLoginUtils.h"
#include "KsNetWorkManager.h"
#include "TUsbSharedHelperPS.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char *const kCommonKey = "facekey0pc12";
const char *const kVirtualCamera = "Tavo Virtual Camera";
const wchar_t *const kVirtualCameraId = L"virtual:tavo-camera-0";
const char *const kStalledCamera = "Stalled Camera";
const wchar_t *const kStalledCameraId = L"virtual:set:stalled";

QWidget *childOfClass(QWidget *parent, const char *className)
{
    for (QWidget *child : parent->findChildren<QWidget *>()) {
        if (child->inherits(className))
            return child;
    }
    return nullptr;
}

// The remembered rows as the sqlite3 program reads them from the store's database file.
QJsonArray storedRows()
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
        { QStringLiteral("-json"), qApp->property("userInfoDir").toString() + QStringLiteral("/userLogin.db"),
            QStringLiteral("select uid,userName,token,remPassword from userLogin") });
    EXPECT_TRUE(sqlite.waitForFinished(10000));
    EXPECT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().constData();
    const QByteArray out = sqlite.readAllStandardOutput();
    return out.trimmed().isEmpty() ? QJsonArray() : QJsonDocument::fromJson(out).array();
}

class FaceStoreIntegration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        ASSERT_TRUE(m_home.isValid());
        // The face texts as the host program installs them.
        ASSERT_TRUE(m_texts.load(QStringLiteral(":/facehub_store_test/facehub_zh_CN.qm")));
        QCoreApplication::installTranslator(&m_texts);
        for (const char *folder : { "data", "config", "runtime", "work", "ai", "etc" })
            QDir(m_home.path()).mkpath(QLatin1String(folder));
        QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The sharing service is a child process: it takes this environment with it. Its short
        // tick lets it end soon after its last camera closes.
        setEnv("HOME", m_home.path());
        setEnv("XDG_DATA_HOME", path("data"));
        setEnv("XDG_CONFIG_HOME", path("config"));
        setEnv("XDG_RUNTIME_DIR", path("runtime"));
        setEnv("TAVO_AI_CONFIG_DIR", path("ai"));
        setEnv("TAVO_PROGRAMDATA", path("data"));
        setEnv("TAVO_VIRTUAL_CAMERA", QStringLiteral("1"));
        setEnv("TAVO_USBSHARED_TICK_MS", QStringLiteral("100"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, path("etc"));
        {
            QSettings probe(
                QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("Netcore"));
            probe.setValue(QStringLiteral("probeHost"), QStringLiteral("127.0.0.1"));
            probe.setValue(QStringLiteral("probePort"), 9); // closed: the discard port
            QSettings keys(
                QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("CloudKeys"));
            keys.setValue(QStringLiteral("commonKey"), QString::fromLatin1(kCommonKey));
        }

        fakecloud::Keys keys;
        keys.sessionKeys["pcclient"] = kCommonKey;
        fakecloud::Options options;
        options.logRequests = false;
        m_cloud = std::make_unique<fakecloud::FakeCloudServer>(keys, options);
        m_apiKeys.secretId = "AKIDfacestore";
        m_apiKeys.secretKey = "faceStoreSecretKey7";
        m_faceApi.setKeys(m_apiKeys);
        m_faceApi.installPlatform(m_cloud->router(), m_platformSecret);
        m_tls = std::make_unique<fakecloud::FakeCloudTls>(
            m_cloud->router(), &m_faceApi, testCertDir() + "/server.pem", testCertDir() + "/server.key");
        // The account cloud logs the face user in only for the token the dialog mixes.
        fakecloud::DemoAccount account;
        account.username = "faceuser";
        account.password = "unused-here";
        account.uid = "20002";
        account.token = "t-20002";
        fakecloud::installFaceLogin(m_cloud->router(), account, "tok-1", fakecloud::defaultFaceLoginWord());
        ASSERT_TRUE(m_cloud->start());
        ASSERT_TRUE(m_tls->start());
        setEnv("TAVO_CA_FILE", QString::fromStdString(testCertDir() + "/ca.pem"));
        writeAiConfig();

        const QString url = QString::fromStdString(m_cloud->baseUrl());
        QFile ini(path("work/version.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[versionInformation]\ncloudHost=%1\ncloudOylaHost=%1\ncameraListHost=%1\n")
                      .arg(url)
                      .toUtf8());
        ini.close();
        // Copies, not links: a plug-in's object lives as long as its library, one per file, so each test gets plug-ins
        // of its own, as each start of a program does.
        for (const char *plugin :
            { TAVO_USERLEDGER_PLUGIN, TAVO_LOGINHUB_PLUGIN, TAVO_SPANLINK_PLUGIN, TAVO_FACEHUB_PLUGIN_FILE }) {
            const QString target = QString::fromUtf8(plugin);
            ASSERT_TRUE(QFile::copy(target, path("work/") + QFileInfo(target).fileName()));
        }
        qApp->setProperty("workDir", path("work"));
        m_manager = std::make_unique<KsNetWorkManager>();
        m_store = m_manager->getLoginManager();
        ASSERT_NE(m_store, nullptr);
        m_states
            = std::make_unique<QSignalSpy>(m_store->getObject(), SIGNAL(sglLoginStateChangedWithInfo(QJsonObject)));
    }

    void TearDown() override
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget *widget : QApplication::topLevelWidgets())
            windows << widget;
        for (const QPointer<QWidget> &widget : windows)
            delete widget.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_states.reset();
        m_manager.reset();
        m_tls->stop();
        m_cloud->stop();
        qApp->setProperty("workDir", QVariant());
        qunsetenv("TAVO_USBSHARED_TICK_MS");
        qunsetenv("TAVO_VIRTUAL_CAMERA_SET");
        QCoreApplication::removeTranslator(&m_texts);
    }

    QString path(const char *relative) const { return m_home.filePath(QLatin1String(relative)); }
    static void setEnv(const char *name, const QString &value) { qputenv(name, QFile::encodeName(value)); }

    void writeAiConfig()
    {
        const std::string credentialKey = "facestorecredkey";
        const std::string base = m_tls->baseUrl();
        writeTextFile(path("ai/config.txt").toStdString(),
            "algorithtype = TAIToolkitT\nTencentUrl = " + base + "\ncloudHost = " + base
                + "\nhost = iai.tencentcloudapi.test\nservice = iai\nalgorithm = TC3-HMAC-SHA256\ncredentialKey = "
                + credentialKey + "\nplatformSecret = " + m_platformSecret
                + "\nn1 = " + encipherCredential(credentialKey, m_apiKeys.secretId)
                + "\nn2 = " + encipherCredential(credentialKey, m_apiKeys.secretKey)
                + "\nX-TC-Version = 2018-03-01\nX-TC-Region = ap-beijing\nGroupId = g1\nMaxFaceNum = 1\n");
    }

    void serveCameraList(const char *name)
    {
        fakecloud::Route list;
        list.checkAuth = false;
        list.reply.body = QStringLiteral(R"({"defaultUSBDevice":[{"cameraName":"%1","hardwareType":"usb"}]})")
                              .arg(QLatin1String(name))
                              .toStdString();
        m_cloud->setRoute("GET", "/Camera/camera.json", list);
    }

    // The store's login window with face login on, turned to the face page; the dialog, or null.
    QWidget *openFacePage()
    {
        m_store->showLoginWindow(QJsonObject { { QStringLiteral("scalefactor"), 1.0 },
                                     { QStringLiteral("tabSetting"),
                                         QJsonObject { { QStringLiteral("faceLogin"),
                                             QJsonObject { { QStringLiteral("show"), true } } } } } },
            {}, nullptr);
        QWidget *dialog = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("KsCommonLoginDialog") && widget->isVisible())
                dialog = widget;
        }
        if (!dialog) {
            ADD_FAILURE() << "no login dialog";
            return nullptr;
        }
        EXPECT_TRUE(qApp->property("brenuCameraDeviceState").toBool());
        EXPECT_TRUE(QMetaObject::invokeMethod(dialog, "sltGoToFaceLogin"));
        return dialog;
    }

    int faceCalls(const char *action) const
    {
        int count = 0;
        for (const fakecloud::FaceApiCall &call : m_faceApi.calls())
            count += call.action == action && call.authOk;
        return count;
    }

    std::vector<fakecloud::RecordedRequest> faceTokenLogins() const
    {
        std::vector<fakecloud::RecordedRequest> found;
        for (const auto &request : m_cloud->requests()) {
            if (request.path == "/api/userstep/LoginByUpanToken")
                found.push_back(request);
        }
        return found;
    }

    // The store's reports of a login, as their login types.
    QStringList storeLogins() const
    {
        QStringList out;
        for (const QList<QVariant> &args : *m_states) {
            const QJsonObject info = args.at(0).toJsonObject();
            if (info.value(QLatin1String("LoginState")).toString() == QString::number(int(LoggedIn)))
                out << info.value(QLatin1String("LoginType")).toString();
        }
        return out;
    }

    // Whether the sharing service answers a proxy client at all (a proxy never starts it).
    static bool serviceAnswers(IUsbSharedHelper &proxy)
    {
        std::wstring list;
        return proxy.enumCameras(list);
    }

    static std::string quality(int score)
    {
        return QStringLiteral(
            R"({"Response":{"FaceInfos":[{"X":140,"Y":112,"Width":280,"Height":336,)"
            R"("FaceQualityInfo":{"Score":%1}}],"ImageWidth":560,"ImageHeight":560,"RequestId":"r"}})")
            .arg(score)
            .toStdString();
    }

    QTemporaryDir m_home;
    QTranslator m_texts;
    fakecloud::FakeFaceApi m_faceApi; // outlives the servers, which call it
    fakecloud::FaceApiKeys m_apiKeys;
    const std::string m_platformSecret = "facestore-platform";
    std::unique_ptr<fakecloud::FakeCloudServer> m_cloud;
    std::unique_ptr<fakecloud::FakeCloudTls> m_tls;
    std::unique_ptr<KsNetWorkManager> m_manager;
    IKsUserledger *m_store = nullptr;
    std::unique_ptr<QSignalSpy> m_states;
};

} // namespace

// The fake cloud's face login mixes a token as the login dialog does, so the end-to-end login
// below holds only when the dialog's mixing is right.
TEST(FaceLoginToken, FakeCloudMixesAsTheDialogDoes)
{
    const struct
    {
        const char *token;
        const char *word;
    } cases[] = {
        { "tok-1", "TavoZebUpanKy" }, // the built-in word
        { "a", "ab" }, // short texts, Base64 padding on both
        { "0123456789abcdef0123456789abcdef", "odd-word" },
        { "\xe4\xba\xba\xe8\x84\xb8", "word with spaces" }, // UTF-8 token
        { "", "w" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fakecloud::mixFaceToken(c.token, c.word),
            makeUpanToken(QString::fromUtf8(c.token), QString::fromUtf8(c.word)).toStdString())
            << c.token << " / " << c.word;
    }
    EXPECT_EQ(KsLoginKeys::upanWord(), QLatin1String(fakecloud::defaultFaceLoginWord()));
}

TEST_F(FaceStoreIntegration, FaceLoginEndsAsTheStoresUserAndReleasesTheCamera)
{
    serveCameraList(kVirtualCamera);
    m_faceApi.setAnswer("DetectFace", quality(40));
    m_faceApi.setAnswer("SearchFaces", R"({"Response":{"FaceNum":1,"Results":[{"Candidates":[
        {"PersonId":"p-1","PersonGroupInfos":[{"PersonExDescriptions":["tok-1"]}]}]}]}})");
    const auto proxy = std::make_unique<TUsbSharedHelperPS>();
    ASSERT_FALSE(serviceAnswers(*proxy)) << "a sharing service of an earlier run is still there";

    QPointer<QWidget> dialog = openFacePage();
    ASSERT_FALSE(dialog.isNull());
    // The page started the service and opened the camera: another client sees it open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return proxy->isCameraOpened(kVirtualCameraId); }, 20000));
    EXPECT_TRUE(serviceAnswers(*proxy));

    ASSERT_TRUE(QTest::qWaitFor([&] { return faceCalls("DetectFace") >= 1; }, 30000));
    m_faceApi.setAnswer("DetectFace", quality(60));
    ASSERT_TRUE(QTest::qWaitFor([&] { return faceCalls("SearchFaces") == 1; }, 30000));

    // The token the search found, mixed with the login word, reaches the account cloud once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !storeLogins().isEmpty(); }, 15000));
    const auto sent = faceTokenLogins();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].authOk);
    EXPECT_EQ(sent[0].field("uPanToken"), makeUpanToken("tok-1", KsLoginKeys::upanWord()).toStdString());
    EXPECT_EQ(storeLogins(), QStringList { QStringLiteral("FaceLogin") });
    EXPECT_TRUE(m_store->isLogin());
    EXPECT_EQ(m_store->getUserInfoValue(QStringLiteral("uid")), QStringLiteral("20002"));

    // The store remembers the face user; its password column stays empty, as a face login
    // carries no password to remember.
    const QJsonArray rows = storedRows();
    ASSERT_EQ(rows.size(), 1) << QJsonDocument(rows).toJson().constData();
    const QJsonObject row = rows.at(0).toObject();
    EXPECT_EQ(row.value(QLatin1String("uid")).toString(), QStringLiteral("20002"));
    EXPECT_EQ(row.value(QLatin1String("userName")).toString(), QStringLiteral("faceuser"));
    EXPECT_EQ(row.value(QLatin1String("token")).toString(), QString());
    EXPECT_EQ(row.value(QLatin1String("remPassword")).toVariant().toString(), QStringLiteral("0"));

    // The window goes, the camera with it, and the idle service ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull() || !dialog->isVisible(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !proxy->isCameraOpened(kVirtualCameraId); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !serviceAnswers(*proxy); }, 30000));
}

TEST_F(FaceStoreIntegration, StalledCameraShowsTheBusyView)
{
    // A camera that streams as far as the service can tell, but never gives a frame.
    QFile set(path("cameras.json"));
    ASSERT_TRUE(set.open(QIODevice::WriteOnly));
    set.write(QStringLiteral(R"({"cameras":[{"id":"stalled","name":"%1","stalled":true,)"
                             R"("modes":[{"width":1920,"height":1080,"format":"YUY2"}]}]})")
                  .arg(QLatin1String(kStalledCamera))
                  .toUtf8());
    set.close();
    setEnv("TAVO_VIRTUAL_CAMERA_SET", path("cameras.json"));
    serveCameraList(kStalledCamera);
    const auto proxy = std::make_unique<TUsbSharedHelperPS>();

    QPointer<QWidget> dialog = openFacePage();
    ASSERT_FALSE(dialog.isNull());
    QWidget *page = childOfClass(dialog, "KsFaceLoginPage");
    ASSERT_NE(page, nullptr);
    // The failed area names the camera as taken.
    const auto busyShown = [page] {
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == QObject::tr("ID_CAMERA_OCCUPIED"))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(busyShown, 30000));
    EXPECT_EQ(faceCalls("DetectFace"), 0) << "no frame, no check";
    dialog->repaint();
    EXPECT_TRUE(dialog->grab().save(QStringLiteral(TAVO_FACEHUB_SHOTS_DIR "/face-store-camera-busy.png")));

    // Closing the window lets the stalled camera go too, and the idle service ends.
    EXPECT_TRUE(serviceAnswers(*proxy));
    dialog->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !proxy->isCameraOpened(kStalledCameraId); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !serviceAnswers(*proxy); }, 30000));
}
