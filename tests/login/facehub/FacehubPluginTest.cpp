// The plug-in object: its pages, their wiring to the dialog by the dialog's names, the camera
// and the release; and the library as the login plug-in loads it.
#include "FaceDialogReceiver.h"
#include "FailOnConnectWarnings.h"
#include "FakeCapture.h"
#include "KsErrAndTryAgainPage.h"
#include "KsFaceLoginPage.h"
#include "KsFaceMaskLabel.h"
#include "KsFaceRegPage.h"
#include "KsFacehub.h"

#include <QJsonArray>
#include <QPluginLoader>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

namespace {

class FacehubPluginTest : public ::testing::Test
{
protected:
    // The scripted camera has hardware id /dev/video3, and its friendly name matches the single
    // supported name exactly. CameraFollowsTheLoginPage relies on both the id and the exact-case
    // match.
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        capture->cameraList = cameraListJson({ { "Brenu Cam", "/dev/video3" } });
        capture->supportedList = supportedListJson({ "Brenu Cam" });
    }

    // The hub hands back a QWidget pointer; the casts assume the page it builds is the concrete
    // page type, so tests can emit its signals and read its state directly.
    KsFaceLoginPage *loginPage() { return static_cast<KsFaceLoginPage *>(hub.createFaceLoginPage(settings, &dialog)); }
    KsFaceRegPage *regPage() { return static_cast<KsFaceRegPage *>(hub.createFaceRegPage(settings, &dialog)); }

    // Declared before hub because members are built in declaration order and hub is built from
    // this pointer. The test keeps its own reference to script lists and read opened, openedId and
    // the counters.
    std::shared_ptr<FakeCapture> capture = std::make_shared<FakeCapture>();
    KsFacehub hub { capture };
    // Passed to every page creation made through the helpers; scalefactor 1.0 keeps the 500x472
    // sizes checked below unscaled.
    QMap<QString, QVariant> settings { { QStringLiteral("scalefactor"), 1.0 } };
    // Parent of the helper-made pages. Members are destroyed in reverse order, so the dialog and
    // its child pages go before hub and capture.
    QWidget dialog;
    // Logs each slot call it receives as a string in calls, with arguments after a colon; the
    // tests compare that list.
    FaceDialogReceiver receiver;
};

// No translator of the test's own: the plug-in object brought the pages' texts.
TEST_F(FacehubPluginTest, BringsThePagesTexts)
{
    // No translator is installed here, so the Chinese text can only come from the hub the fixture
    // built.
    EXPECT_EQ(QCoreApplication::translate("QObject", "ID_WELCOM_YOU"), QString::fromUtf8("欢迎您"));
}

// A host with texts for the face pages (in its own language) keeps them: the plug-in adds its
// Chinese ones only to a host that has none.
class HostFaceTexts : public QTranslator
{
public:
    // Reports itself as holding texts even though it loaded no file.
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override
    {
        // An empty QString is null, so any other key falls through to the next translator or back
        // to the key itself.
        return QByteArray(source) == "ID_FACE_STYLE" ? QStringLiteral("Face the camera") : QString();
    }
};

// The first hub is built while a host translator is installed, the second after it is removed. The
// differing results show the hub decides at construction whether to add its own texts.
TEST(FacehubTexts, TheHostsTextsComeFirstThePluginsOwnOnlyFillIn)
{
    const auto text = [](const char *key) { return QCoreApplication::translate("QObject", key); };
    {
        HostFaceTexts host;
        QCoreApplication::installTranslator(&host);
        KsFacehub hub(std::make_shared<FakeCapture>());
        EXPECT_EQ(text("ID_FACE_STYLE"), QStringLiteral("Face the camera"));
        // Only the host translator answers here, so an untranslated key comes back unchanged.
        EXPECT_EQ(text("ID_WELCOM_YOU"), QStringLiteral("ID_WELCOM_YOU")) << "no Chinese forced on the host";
        QCoreApplication::removeTranslator(&host);
    }
    // With the host translator removed, the second hub's own text now answers the same key.
    KsFacehub hub(std::make_shared<FakeCapture>());
    EXPECT_EQ(text("ID_FACE_STYLE"), QString::fromUtf8("请正对摄像头，保持光线充足"));
}

TEST_F(FacehubPluginTest, PagesAreMadeOnceAtTheirSize)
{
    KsFaceLoginPage *login = loginPage();
    EXPECT_EQ(login->size(), QSize(500, 472));
    EXPECT_EQ(login->parent(), &dialog);
    QMap<QString, QVariant> other { { QStringLiteral("scalefactor"), 2.0 } };
    QWidget otherParent;
    // Asking again with another scale factor and another parent returns the same page, and its
    // size and parent stay as first made.
    EXPECT_EQ(hub.createFaceLoginPage(other, &otherParent), login);
    EXPECT_EQ(login->size(), QSize(500, 472));
    EXPECT_EQ(regPage()->size(), QSize(500, 472));

    QMap<QString, QVariant> bare;
    QWidget parent;
    // A hub without a capture, given settings without scalefactor, still builds a page. It writes
    // a scalefactor entry into the caller's map, which it takes by reference, and the page is 0x0.
    KsFacehub second { std::shared_ptr<TCapture>() };
    QWidget *page = second.createFaceRegPage(bare, &parent);
    EXPECT_TRUE(bare.contains(QStringLiteral("scalefactor")));
    EXPECT_EQ(page->size(), QSize(0, 0));
}

// Connecting with "faceLogin" ties each page signal to the receiver slot named in the expected
// list, in emission order. sigQuckLoginProcess is emitted too but leaves no entry, so it has no
// connection.
TEST_F(FacehubPluginTest, LoginPageWiringIsTheDialogsContract)
{
    KsFaceLoginPage *page = loginPage();
    hub.setSignal(QStringLiteral("faceLogin"), &receiver, true);
    emit page->sigGoToLoginPage();
    emit page->sigGotoRegFacePage();
    emit page->sigAutoFaceLogin(QStringLiteral("tok"));
    emit page->sigGoToNoGeneralTips(QStringLiteral("m"), QStringLiteral("k"));
    emit page->sigCloseWindow(false);
    emit page->sigQuckLoginProcess(QString(), QString(), false, false);
    EXPECT_EQ(receiver.calls,
        QStringList({ "slotGoToLoginPage", "sltGotoRegFacePage", "sltAutoFaceLoginProcess:tok",
            "slotGoToNoGeneralTips:m,k", "sltCloseWindow:0" }));

    // The dialog's signals reach the page: a finished login closes, a network error shows.
    receiver.calls.clear();
    // The dialog-side signal reaches the page, which answers by emitting sigCloseWindow(false)
    // back to the receiver.
    emit receiver.siggoToCommonLogin(QStringLiteral("FaceLogin"), QJsonObject());
    EXPECT_EQ(receiver.calls, QStringList({ "sltCloseWindow:0" }));
    emit receiver.sglHttpNetError(false, QString());
    // A network error from the dialog shows the mask label's error page and sets the network-error
    // type.
    EXPECT_FALSE(page->maskLabel()->errPage()->isHidden());
    EXPECT_EQ(page->maskLabel()->errPage()->errorType(), QStringLiteral("ID_FACELOGIN_NETERROR"));

    // Disconnecting removes exactly these.
    hub.setSignal(QStringLiteral("faceLogin"), &receiver, false);
    receiver.calls.clear();
    emit page->sigGoToLoginPage();
    emit page->sigAutoFaceLogin(QStringLiteral("tok"));
    emit receiver.siggoToCommonLogin(QStringLiteral("FaceLogin"), QJsonObject());
    EXPECT_TRUE(receiver.calls.isEmpty());
}

TEST_F(FacehubPluginTest, RegistrationPageWiringIsTheDialogsContract)
{
    KsFaceRegPage *page = regPage();
    dialog.show();
    hub.setSignal(QStringLiteral("faceReg"), &receiver, true);
    emit page->sigGoToLoginPage();
    emit page->sigGoToNoGeneralTips(QStringLiteral("m"), QStringLiteral("k"));
    // The polling signal carries two strings, but the receiver logs only the second.
    emit page->sigPollingFaceRegResulut(QStringLiteral("t"), QStringLiteral("h"));
    emit page->sigGoToFaceLogin();
    EXPECT_EQ(receiver.calls,
        QStringList(
            { "slotGoToLoginPage", "slotGoToNoGeneralTips:m,k", "slotPollingFaceRegResulut:h", "sltGoToFaceLogin" }));
    // Registration results are counted by pollCount; after disconnecting, a further result leaves
    // the count at 1.
    hub.genFaceRegCode();
    emit receiver.sglFaceRegResultReturn(0, 1, QString());
    EXPECT_EQ(page->pollCount(), 1);
    hub.setSignal(QStringLiteral("faceReg"), &receiver, false);
    emit receiver.sglFaceRegResultReturn(0, 1, QString());
    EXPECT_EQ(page->pollCount(), 1);
}

// The first connect comes before any page exists, and the later names differ from
// "faceLogin"/"faceReg" in case or spelling, so none of these calls wires anything.
TEST_F(FacehubPluginTest, OtherNamesAndAbsentPagesWireNothing)
{
    // Before the page exists: nothing now, nothing once it is made.
    hub.setSignal(QStringLiteral("faceLogin"), &receiver, true);
    KsFaceLoginPage *login = loginPage();
    KsFaceRegPage *reg = regPage();
    for (const char *which : { "FaceLogin", "facereg", "face", "" })
        hub.setSignal(QLatin1String(which), &receiver, true);
    emit login->sigGoToLoginPage();
    emit reg->sigGoToLoginPage();
    emit reg->sigGoToFaceLogin();
    EXPECT_TRUE(receiver.calls.isEmpty());
}

// The camera check needs a listed camera whose friendlyName equals a supported name exactly:
// lowercase fails, and so does a hub with no capture. Capture opens only once a login page exists,
// using the listed hardware id.
TEST_F(FacehubPluginTest, CameraFollowsTheLoginPage)
{
    EXPECT_TRUE(hub.isBrenuCameraDeviceWork());
    hub.startCaptureImage(); // no page yet
    EXPECT_FALSE(capture->opened);
    hub.closeCamera();
    loginPage();
    hub.startCaptureImage();
    EXPECT_TRUE(capture->opened);
    EXPECT_EQ(capture->openedId, "/dev/video3");
    hub.closeCamera();
    EXPECT_FALSE(capture->opened);

    capture->cameraList = cameraListJson({ { "brenu cam", "/dev/video3" } });
    EXPECT_FALSE(hub.isBrenuCameraDeviceWork());
    KsFacehub none { std::shared_ptr<TCapture>() };
    EXPECT_FALSE(none.isBrenuCameraDeviceWork());
}

TEST_F(FacehubPluginTest, CloseReleasesPagesAndTheNextCreateBuildsAfresh)
{
    // Closing before any page exists must do nothing harmful.
    hub.closeFaceLoginPage(&receiver); // nothing made yet
    QPointer<QWidget> login = loginPage();
    QPointer<QWidget> reg = regPage();
    hub.setSignal(QStringLiteral("faceLogin"), &receiver, true);
    hub.closeFaceLoginPage(&receiver);
    emit static_cast<KsFaceLoginPage *>(login.data())->sigGoToLoginPage();
    EXPECT_TRUE(receiver.calls.isEmpty());
    // Turns the event loop once, then delivers DeferredDelete events, so the deferred deletion of
    // both pages runs before the QPointer checks.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(login.isNull());
    EXPECT_TRUE(reg.isNull());
    EXPECT_NE(loginPage(), nullptr);
}

// The pages die with their parent while the hub still knows them. Every later hub call must treat
// them as absent: no camera opens, and create builds a new page under the dialog.
TEST_F(FacehubPluginTest, PageFreedWithItsParentReadsAsAbsent)
{
    auto parent = std::make_unique<QWidget>();
    QWidget *first = hub.createFaceLoginPage(settings, parent.get());
    hub.createFaceRegPage(settings, parent.get());
    parent.reset();
    hub.startCaptureImage();
    hub.genFaceRegCode();
    hub.setSignal(QStringLiteral("faceLogin"), &receiver, true);
    EXPECT_FALSE(capture->opened);
    hub.closeFaceLoginPage(&receiver);
    QWidget *second = hub.createFaceLoginPage(settings, &dialog);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(second->parent(), &dialog);
    (void)first;
}

TEST(FacehubLibrary, LoadsAsTheLoginPluginLoadsIt)
{
    // Loads the built library by file path, as the login plug-in does, and first checks the
    // metadata the plug-in reads without instantiating.
    QPluginLoader loader(QStringLiteral(TAVO_FACEHUB_PLUGIN));
    EXPECT_EQ(loader.metaData().value(QLatin1String("IID")).toString(), QStringLiteral("Netcore.KsFacehub.Plugin"));
    EXPECT_EQ(loader.metaData().value(QLatin1String("className")).toString(), QStringLiteral("KsFacehub"));
    EXPECT_TRUE(loader.metaData().value(QLatin1String("MetaData")).toObject().isEmpty());
    QObject *instance = loader.instance();
    ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
    auto *facehub = qobject_cast<IKsFacehub *>(instance);
    ASSERT_NE(facehub, nullptr);
    EXPECT_EQ(facehub->getObject(), instance);
    // QPluginLoader shares one root instance per library, so a second loader on the same file
    // yields the same object.
    EXPECT_EQ(QPluginLoader(QStringLiteral(TAVO_FACEHUB_PLUGIN)).instance(), instance);
}

} // namespace
