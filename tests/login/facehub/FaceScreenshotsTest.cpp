// Pictures of the face pages in each state they show, with the program's Chinese texts, kept
// in the test's build folder (face-*.png) to be looked at.
#include "FakeCapture.h"
#include "KsErrAndTryAgainPage.h"
#include "KsFaceLoginPage.h"
#include "KsFaceLoginUtils.h"
#include "KsFaceMaskLabel.h"
#include "KsFaceRegPage.h"
#include "KsMaskTipPage.h"
#include "ScriptedFaceService.h"

#include <QApplication>
#include <QDir>
#include <QErrorMessage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Each test gets a fresh fixture: one fake camera shared with the page utilities, one scripted
// face service, and at most one login and one registration page owned here.
class FaceScreenshotsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT_TRUE in SetUp ends the test before its body runs if the Chinese texts fail to
        // load.
        ASSERT_TRUE(translator.load(QStringLiteral(":/facehub_test/facehub_zh_CN.qm")));
        QApplication::installTranslator(&translator);
        // The capture lists one camera, kCamera at /dev/video9, and also reports it as supported,
        // so the page can open it.
        capture->cameraList = cameraListJson({ { kCamera, "/dev/video9" } });
        capture->supportedList = supportedListJson({ kCamera });
        capture->frameWidth = 1280;
        capture->frameHeight = 720;
    }

    // The order matters here. Capture stops first. Then held detects and searches are released so
    // their calls can finish. Only after finished calls match detects plus searches (up to 5 s)
    // are the pages destroyed and the workers checked as freed.
    void TearDown() override
    {
        if (login)
            login->stopCapture();
        face.holdSearches(false);
        face.holdDetects(false);
        QTest::qWaitFor([&] { return face.finishedCalls() == face.detects() + face.searches(); }, 5000);
        login.reset();
        reg.reset();
        EXPECT_TRUE(ScriptedFaceService::freeFinishedWorkers());
        QApplication::removeTranslator(&translator);
    }

    KsFaceLoginPage &loginPage()
    {
        // Each call builds a new page and replaces any earlier one, which the unique_ptr destroys.
        // CameraFailures relies on this.
        login = std::make_unique<KsFaceLoginPage>(settings, &utils, nullptr);
        login->initWidget(QJsonObject());
        login->setFaceServiceCalls(face.calls());
        // The 10 ms intervals keep the page's timers quick, so states are reached within the waits
        // below.
        login->setIntervals(10, 10);
        login->show();
        return *login;
    }

    // Saves the page's picture and gives it back.
    QImage keep(QWidget &page, const char *name)
    {
        // The 40 ms wait lets queued repaints run before the grab.
        QTest::qWait(40);
        const QImage shot = page.grab().toImage();
        // The folder macro is joined to the literal at compile time. For example, the name
        // "capturing" is saved as face-capturing.png.
        const QString path = QStringLiteral(TAVO_FACEHUB_SHOTS_DIR "/face-%1.png").arg(QLatin1String(name));
        EXPECT_TRUE(shot.save(path)) << path.toStdString();
        // With scalefactor 1.0, every page shown here is expected at 500 by 472.
        EXPECT_EQ(shot.size(), QSize(500, 472)) << name;
        return shot;
    }

    // The check is for exact white. Any drawn camera pixel fails it.
    static bool isWhite(const QImage &shot, int x, int y) { return shot.pixel(x, y) == qRgb(255, 255, 255); }

    // Every state wait here allows up to 10 s.
    bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 10000); }

    QTranslator translator;
    QMap<QString, QVariant> settings { { QStringLiteral("scalefactor"), 1.0 },
        { QStringLiteral("color"), QStringLiteral("#2f7bf5") },
        { QStringLiteral("hoverColor"), QStringLiteral("#5a97f7") },
        { QStringLiteral("pressColor"), QStringLiteral("#1d5fcc") },
        { QStringLiteral("disableColor"), QStringLiteral("#c0c4cc") } };
    // The capture is shared with utils, so changes made to it later in a test reach the page.
    std::shared_ptr<FakeCapture> capture = std::make_shared<FakeCapture>();
    KsFaceLoginUtils utils { capture, nullptr };
    ScriptedFaceService face;
    std::unique_ptr<KsFaceLoginPage> login;
    std::unique_ptr<KsFaceRegPage> reg;
};

TEST_F(FaceScreenshotsTest, LoginPageStates)
{
    // Capturing: the live picture inside the turning ring.
    face.holdDetects(true);
    // Detects are held before capture starts, so the page keeps showing live frames. Two reads
    // ensure at least one frame was drawn.
    loginPage().startCapture();
    ASSERT_TRUE(waitFor([&] { return capture->reads >= 2; }));
    QImage shot = keep(*login, "capturing");
    EXPECT_FALSE(isWhite(shot, 250, 140)); // the camera picture in the circle
    // The queued detect is answered only when detects are released. Searches are held first, so
    // the search the detect leads to stays pending for the "checking" picture.
    face.addDetect(0, "{\"sorce\": 80}");
    face.holdSearches(true);
    face.holdDetects(false);

    // Frozen under the checking tip while the search runs.
    ASSERT_TRUE(waitFor([&] { return face.searches() == 1; }));
    EXPECT_FALSE(login->maskLabel()->tipPage()->isHidden());
    keep(*login, "checking");
    // This queues a search answer with code 3 and an empty body. After release, the page is
    // expected to show the error page waited for below.
    face.addSearch(3, std::string());
    face.holdSearches(false);

    // The search could not reach the service: the network error over the blurred picture.
    ASSERT_TRUE(waitFor([&] { return !login->maskLabel()->errPage()->isHidden(); }));
    keep(*login, "network-error");
}

TEST_F(FaceScreenshotsTest, CameraFailures)
{
    // A non-zero open result makes opening the camera fail.
    capture->openResult = 1;
    loginPage().startCapture();
    QImage busy = keep(*login, "camera-busy");
    EXPECT_FALSE(isWhite(busy, 250, 90)); // the camera picture of the failed area

    // With no supported cameras, a freshly built page has no camera to open.
    capture->supportedList.clear();
    loginPage().startCapture();
    keep(*login, "no-camera");
}

TEST_F(FaceScreenshotsTest, RegistrationCode)
{
    // Both temporary folders are removed when the test ends. The two app properties pointing at
    // them are cleared at the end of the test.
    QTemporaryDir work;
    QTemporaryDir userInfo;
    QSettings ini(work.filePath(QStringLiteral("version.ini")), QSettings::IniFormat);
    // Port 9 on localhost is expected to refuse, so no real host is reached.
    ini.setValue(QStringLiteral("versionInformation/cloudAiWebHost"), QStringLiteral("http://127.0.0.1:9/"));
    ini.sync();
    qApp->setProperty("workDir", work.path());
    qApp->setProperty("userInfoDir", userInfo.path());
    reg = std::make_unique<KsFaceRegPage>(settings, &utils, nullptr);
    reg->initWidget(QJsonObject());
    // Both intervals are a minute long, so the page's own timers don't fire during the test. The
    // code's expiry is driven by hand below.
    reg->setIntervals(60000, 60000);
    reg->show();
    keep(*reg, "registration-built");
    reg->genFaceRegCode();
    QImage code = keep(*reg, "code");
    // A point 3 pixels inside the code label, in page coordinates, so it can be looked up in the
    // page's picture.
    const QPoint corner = reg->codeLabel()->mapTo(reg.get(), QPoint(3, 3));
    EXPECT_EQ(code.pixel(corner), qRgb(0, 0, 0)); // the code's top-left module
    // Each call reports a result with arguments 0, 1 and an empty text. Twenty-five of them bring
    // the code to its expired, faded look.
    for (int i = 0; i < 25; ++i)
        reg->slotFaceRegResultReturn(0, 1, QString());
    QImage expired = keep(*reg, "code-expired");
    EXPECT_GT(qGray(expired.pixel(corner)), 150); // faded to a fifth
    qApp->setProperty("workDir", QVariant());
    qApp->setProperty("userInfoDir", QVariant());
}

} // namespace
