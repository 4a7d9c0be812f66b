// The face plug-in in the real login dialog: libloginhub.so and libfacehub.so side by side in
// "workDir", the supported-camera list from the in-process fake cloud, the camera-sharing
// service started by the capture back end with the virtual camera, and no face service
// configured (every check fails). The dialog's string connections to the pages are checked by
// the connect-warning handler.
#include "AiTestFiles.h"
#include "FailOnConnectWarnings.h"
#include "FakeCloudServer.h"
#include "FakeCloudTls.h"
#include "FakeFaceApi.h"
#include "FakeFaceRegRoutes.h"
#include "IKsLoginhub.h"
#include "KsLoginKeys.h"
#include "KsLoginUtils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPluginLoader>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The only entry of the supported-camera list that both tests serve.
const char *const kVirtualCamera = "Tavo Virtual Camera";

class FaceDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        ASSERT_TRUE(m_home.isValid());
        // A private tree under a temporary home: the XDG data, config and runtime folders, the
        // plug-in work folder, user info and the AI config folder.
        for (const char *folder : { "data", "config", "runtime", "work", "users", "ai" })
            QDir(m_home.path()).mkpath(QLatin1String(folder));
        // Owner-only access, the 0700 mode that the XDG base directory rules require for the
        // runtime folder.
        QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The sharing service is a child process: it takes this environment with it.
        setEnv("HOME", m_home.path());
        setEnv("XDG_DATA_HOME", path("data"));
        setEnv("XDG_CONFIG_HOME", path("config"));
        setEnv("XDG_RUNTIME_DIR", path("runtime"));
        setEnv("TAVO_AI_CONFIG_DIR", path("ai"));
        setEnv("TAVO_VIRTUAL_CAMERA", QStringLiteral("1"));

        fakecloud::Options options;
        options.logRequests = false;
        // Default keys here; the second test stops this server and starts one that knows a session
        // key.
        m_cloud = std::make_unique<fakecloud::FakeCloudServer>(fakecloud::Keys(), options);
        ASSERT_TRUE(m_cloud->start());
        fakecloud::Route list;
        // The camera list is fetched unsigned, so this route skips the auth check.
        list.checkAuth = false;
        list.reply.body = QStringLiteral(R"({"defaultUSBDevice":[{"cameraName":"%1","hardwareType":"usb"}]})")
                              .arg(QLatin1String(kVirtualCamera))
                              .toStdString();
        m_cloud->setRoute("GET", "/Camera/camera.json", list);
        // Registration routes are mounted under /web/, the path that cloudAiWebHost below ends in.
        m_faceReg.install(m_cloud->router(), "/web/");

        const QString url = QString::fromStdString(m_cloud->baseUrl());
        QFile ini(path("work/version.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Every host points at the fake cloud. baseUrl must end in a slash, since web/ and request
        // paths are appended to it directly; the registration link check relies on this.
        ini.write(QStringLiteral("[versionInformation]\ncloudHost=%1\ncameraListHost=%1\ncloudAiWebHost=%1web/\n"
                                 "cloudAiApiHost=%1\n")
                      .arg(url)
                      .toUtf8());
        ini.close();
        // Copies, not links: a plug-in's object lives as long as its library, one per file, so each test gets plug-ins
        // of its own, as each start of a program does.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAVO_LOGINHUB_PLUGIN), path("work/libloginhub.so")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAVO_FACEHUB_PLUGIN_FILE), path("work/libfacehub.so")));
        // Point the plug-ins' work and user folders at the temporary tree; TearDown clears both.
        qApp->setProperty("workDir", path("work"));
        qApp->setProperty("userInfoDir", path("users"));
    }

    void TearDown() override
    {
        // Guarded pointers, because deleting one top-level window can delete others in the list. A
        // dead entry's data() is null, and deleting null does nothing.
        QList<QPointer<QWidget>> windows;
        for (QWidget *widget : QApplication::topLevelWidgets())
            windows << widget;
        for (const QPointer<QWidget> &widget : windows)
            delete widget.data();
        // Flushes deleteLater calls made while the windows went down, before the server stops.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_cloud->stop();
        qApp->setProperty("workDir", QVariant());
        qApp->setProperty("userInfoDir", QVariant());
    }

    QString path(const char *relative) const { return m_home.filePath(QLatin1String(relative)); }
    static void setEnv(const char *name, const QString &value) { qputenv(name, QFile::encodeName(value)); }

    // Matches by class name through inherits(), so the page types are not needed at compile time.
    template <typename T = QWidget> static T *childOfClass(QObject *parent, const char *className)
    {
        for (T *child : parent->findChildren<T *>()) {
            if (child->inherits(className))
                return child;
        }
        return nullptr;
    }

    // The pixmap is taken by value; a label without one gives a null image.
    static QImage picture(QWidget *label) { return static_cast<QLabel *>(label)->pixmap(Qt::ReturnByValue).toImage(); }

    // Opens the login window with face login on; the dialog, or null.
    QWidget *openFaceWindow()
    {
        QPluginLoader loader(path("work/libloginhub.so"));
        auto *hub = qobject_cast<IKsLoginhub *>(loader.instance());
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions
        // returning void; the null return carries the failure instead.
        EXPECT_NE(hub, nullptr) << loader.errorString().toStdString();
        QPluginLoader storeLoader(QStringLiteral(TAVO_TESTSTORE_PLUGIN));
        // Kept in m_store so the second test can read its calls property.
        m_store = storeLoader.instance();
        if (!hub || !m_store)
            return nullptr;
        // A scale factor of 1, and face login switched on through the nested tabSetting map.
        QMap<QString, QVariant> settings { { QStringLiteral("scalefactor"), 1.0 },
            { QStringLiteral("appname"), QStringLiteral("TavoZeb") },
            { QStringLiteral("tabSetting"),
                QVariantMap { { QStringLiteral("faceLogin"), QVariantMap { { QStringLiteral("show"), true } } } } } };
        hub->getLoginWindow(settings, {}, nullptr, m_store);
        // getLoginWindow's result is not used; the dialog is found as the visible top-level window
        // of its class.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("KsCommonLoginDialog") && widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    QTemporaryDir m_home;
    std::unique_ptr<fakecloud::FakeCloudServer> m_cloud;
    fakecloud::FakeFaceRegRoutes m_faceReg;
    QObject *m_store = nullptr;
};

TEST_F(FaceDialogTest, FaceLoginAndRegistrationInTheRealDialog)
{
    QWidget *dialog = openFaceWindow();
    ASSERT_NE(dialog, nullptr);
    // Expected true once the window opens with the virtual camera in the list.
    EXPECT_TRUE(qApp->property("brenuCameraDeviceState").toBool());

    // The face page: the virtual camera's pictures change in the circle.
    QMetaObject::invokeMethod(dialog, "sltGoToFaceLogin");
    QWidget *page = childOfClass(dialog, "KsFaceLoginPage");
    ASSERT_NE(page, nullptr);
    QWidget *circle = page->findChild<QWidget *>(QStringLiteral("FaceMaskLabel"));
    ASSERT_NE(circle, nullptr);
    // Waits up to 20 s for the first frame, then up to 5 s for a different one, proving that
    // frames keep arriving.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picture(circle).isNull(); }, 20000));
    const QImage first = picture(circle);
    EXPECT_EQ(first.size(), QSize(560, 560));
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture(circle) != first; }, 5000));
    dialog->grab().save(QStringLiteral(TAVO_FACEHUB_SHOTS_DIR "/face-dialog-capturing.png"));

    // No face service: six failed checks end the run with the time-out overlay.
    QWidget *error = page->findChild<QWidget *>(QStringLiteral("ErrAndTryAgainPage"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return error->isVisible(); }, 20000));

    // Registration: the code's file and the link it carries.
    QMetaObject::invokeMethod(page, "sigGotoRegFacePage");
    QWidget *reg = childOfClass(dialog, "KsFaceRegPage");
    ASSERT_NE(reg, nullptr);
    EXPECT_TRUE(reg->isVisible());
    const QString code = path("users/codeRegCode.png");
    ASSERT_TRUE(QFile::exists(code));
    // 0x0077 covers all six group and other bits of QFile::Permissions (0x0040 down to 0x0001);
    // none may be set.
    EXPECT_EQ(QFile::permissions(code) & 0x0077, QFile::Permissions());
    QProcess zbar;
    // zbarimg decodes the saved code image, and --raw prints only the encoded text.
    zbar.start(QStringLiteral("zbarimg"), { QStringLiteral("--quiet"), QStringLiteral("--raw"), code });
    ASSERT_TRUE(zbar.waitForFinished(10000));
    const QString link = QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    const QString prefix = QString::fromStdString(m_cloud->baseUrl()) + QStringLiteral("web/upload?token=");
    EXPECT_TRUE(link.startsWith(prefix)) << link.toStdString();
    EXPECT_EQ(link.size() - prefix.size(), 36) << link.toStdString();
    dialog->grab().save(QStringLiteral(TAVO_FACEHUB_SHOTS_DIR "/face-dialog-code.png"));

    // The phone opens the link and uploads; the next poll hears of it: the tip, then face login.
    QNetworkAccessManager phone;
    // Acts as the phone: opening the link on the fake upload route marks its token as uploaded.
    std::unique_ptr<QNetworkReply> opened(phone.get(QNetworkRequest(QUrl(link))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened->isFinished(); }, 10000));
    EXPECT_EQ(opened->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_TRUE(m_faceReg.uploaded(link.mid(prefix.size()).toStdString()));
    // The next poll is expected to take the dialog from registration back to the face page.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->isVisible() && !reg->isVisible(); }, 20000));
    bool polled = false;
    const std::string token = link.mid(prefix.size()).toStdString();
    for (const fakecloud::RecordedRequest &request : m_cloud->requests()) {
        // A poll counts only when its body carries this link's token.
        polled = polled
            || (request.path == "/terminal/getFeatureUploadStatus" && request.body.find(token) != std::string::npos);
    }
    EXPECT_TRUE(polled);

    // The QPointer turns null once the page is deleted, which closing the dialog is expected to do
    // within 10 s.
    QPointer<QWidget> pageGuard = page;
    dialog->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageGuard.isNull(); }, 10000));
}

// The whole way of a face login: the face service of the fake cloud (over TLS, signatures
// checked) answers a poor face, then a good one, then the search with the person's token; the
// dialog logs in with the mixed token and the window closes.
TEST_F(FaceDialogTest, FaceLoginThroughTheFaceServiceAndTheAccountCloud)
{
    // The same key goes both to the system-scope settings and to the fake cloud as the pcclient
    // session key, so both sides share it.
    const QString commonKey = QStringLiteral("facekey0pc12");
    // System scope is redirected into the temporary home, so no real system file is written.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, path("etc"));
    QSettings(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("CloudKeys"))
        .setValue(QStringLiteral("commonKey"), commonKey);
    fakecloud::Keys keys;
    keys.sessionKeys["pcclient"] = commonKey.toStdString();
    // The SetUp server is replaced by one that knows the session key; TearDown's later stop on it
    // does nothing further here.
    m_cloud->stop();
    fakecloud::Options options;
    options.logRequests = false;
    auto cloud = std::make_unique<fakecloud::FakeCloudServer>(keys, options);
    fakecloud::FakeFaceApi faceApi;
    fakecloud::FaceApiKeys apiKeys;
    apiKeys.secretId = "AKIDfacehub";
    apiKeys.secretKey = "facehubSecretKey9";
    faceApi.setKeys(apiKeys);
    const std::string platformSecret = "facehub-platform";
    faceApi.installPlatform(cloud->router(), platformSecret);
    // A TLS front for the face service, using the test certificate and key and routing to the same
    // router.
    fakecloud::FakeCloudTls tls(
        cloud->router(), &faceApi, testCertDir() + "/server.pem", testCertDir() + "/server.key");
    ASSERT_TRUE(cloud->start());
    ASSERT_TRUE(tls.start());
    // Points the client at the test CA, so the TLS server's certificate can be checked.
    setEnv("TAVO_CA_FILE", QString::fromStdString(testCertDir() + "/ca.pem"));
    const QString url = QString::fromStdString(cloud->baseUrl());
    QFile ini(path("work/version.ini"));
    // Rewritten without SetUp's AI hosts; the face hosts now come from the AI config below.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QStringLiteral("[versionInformation]\ncloudHost=%1\ncameraListHost=%1\n").arg(url).toUtf8());
    ini.close();
    fakecloud::Route list;
    list.checkAuth = false;
    list.reply.body = QStringLiteral(R"({"defaultUSBDevice":[{"cameraName":"%1","hardwareType":"usb"}]})")
                          .arg(QLatin1String(kVirtualCamera))
                          .toStdString();
    cloud->setRoute("GET", "/Camera/camera.json", list);
    cloud->setReply("POST", "/api/userstep/LoginByUpanToken", 200,
        R"({"success":true,"data":{"uid":"8","mobile":"1","username":"face user","token":"t8"}})");

    const std::string credentialKey = "facehubcredkeyAB";
    // The AI config names the TLS server as both face service and cloud host, and carries the API
    // id and key enciphered with credentialKey as n1 and n2.
    writeTextFile(path("ai/config.txt").toStdString(),
        "algorithtype = TAIToolkitT\nTencentUrl = " + tls.baseUrl() + "\ncloudHost = " + tls.baseUrl()
            + "\nhost = iai.tencentcloudapi.test\nservice = iai\nalgorithm = TC3-HMAC-SHA256\ncredentialKey = "
            + credentialKey + "\nplatformSecret = " + platformSecret
            + "\nn1 = " + encipherCredential(credentialKey, apiKeys.secretId)
            + "\nn2 = " + encipherCredential(credentialKey, apiKeys.secretKey)
            + "\nX-TC-Version = 2018-03-01\nX-TC-Region = ap-beijing\nGroupId = g1\nMaxFaceNum = 1\n");
    // One detected face with the given quality score. Score 40 is answered first and 60 later, so
    // a search can only follow the rise.
    const auto quality = [](int score) {
        return QStringLiteral(
            R"({"Response":{"FaceInfos":[{"X":140,"Y":112,"Width":280,"Height":336,)"
            R"("FaceQualityInfo":{"Score":%1}}],"ImageWidth":560,"ImageHeight":560,"RequestId":"r"}})")
            .arg(score)
            .toStdString();
    };
    faceApi.setAnswer("DetectFace", quality(40));
    faceApi.setAnswer("SearchFaces", R"({"Response":{"FaceNum":1,"Results":[{"Candidates":[
        {"PersonId":"p-1","PersonGroupInfos":[{"PersonExDescriptions":["tok-1"]}]}]}]}})");

    QPointer<QWidget> dialog = openFaceWindow();
    ASSERT_FALSE(dialog.isNull());
    ASSERT_TRUE(qApp->property("brenuCameraDeviceState").toBool());
    QMetaObject::invokeMethod(dialog, "sltGoToFaceLogin");

    // Counts only calls whose signature checked out.
    const auto actions = [&](const char *action) {
        int count = 0;
        for (const fakecloud::FaceApiCall &call : faceApi.calls())
            count += call.action == action && call.authOk;
        return count;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return actions("DetectFace") >= 1; }, 30000));
    // Raised only after a detection at 40 was seen, so exactly two detections precede the single
    // search.
    faceApi.setAnswer("DetectFace", quality(60));
    ASSERT_TRUE(QTest::qWaitFor([&] { return actions("SearchFaces") == 1; }, 30000));
    EXPECT_EQ(actions("DetectFace"), 2);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const fakecloud::RecordedRequest &request : cloud->requests()) {
                if (request.path == "/api/userstep/LoginByUpanToken")
                    return true;
            }
            return false;
        },
        10000));
    for (const fakecloud::RecordedRequest &request : cloud->requests()) {
        if (request.path == "/api/userstep/LoginByUpanToken") {
            // The login must carry the token built from the person's description "tok-1" and the
            // client word, and it must be signed.
            EXPECT_EQ(request.field("uPanToken"), makeUpanToken("tok-1", KsLoginKeys::upanWord()).toStdString());
            EXPECT_TRUE(request.authOk);
        }
    }
    // The dialog may already be deleted, which the QPointer shows as null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull() || !dialog->isVisible(); }, 10000));
    // The dialog hands the login on to the store (queued).
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return m_store->property("calls").toStringList().contains(
                QStringLiteral("sltgoToCommonLogin(PantouraLoginSelf)"));
        },
        10000))
        << m_store->property("calls").toStringList().join(QLatin1Char(' ')).toStdString();
    // TearDown stops only m_cloud, so this test's own servers are stopped here.
    tls.stop();
    cloud->stop();
}

} // namespace
