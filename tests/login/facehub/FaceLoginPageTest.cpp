// The face login page over a scripted camera and a scripted face service: when a face is good
// enough, how failures end a run, which answers are stale, and which camera is opened.
#include "FakeCapture.h"
#include "KsErrAndTryAgainPage.h"
#include "KsFaceLoginPage.h"
#include "KsFaceLoginUtils.h"
#include "KsFaceMaskLabel.h"
#include "KsMaskTipPage.h"
#include "ScriptedFaceService.h"
#include "TImageRotateWidget.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture that drives a real KsFaceLoginPage over a FakeCapture and a ScriptedFaceService. Tests
// that script their own service install its calls after makePage() and must settle that service
// before it goes out of scope. The fixture's own `face` is settled in TearDown.
class FaceLoginPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One camera that is both connected and on the supported list, so startCapture finds and
        // opens it unless a test changes these lists.
        capture->cameraList = cameraListJson({ { kCamera, "/dev/video9" } });
        capture->supportedList = supportedListJson({ kCamera });
        capture->frameWidth = 640;
        // A 640x600 frame; SearchCarriesThePictureThatPassed expects the searched picture cut from
        // it to be 560x560.
        capture->frameHeight = 600;
    }

    // Settles `face` even when the test already reset the page; settle only stops the page if one
    // still exists.
    void TearDown() override { settle(face); }

    // Replaces any earlier page, so each loop iteration gets a fresh page. It installs the
    // fixture's service calls, which per-case loops then override before startCapture.
    KsFaceLoginPage &makePage()
    {
        page = std::make_unique<KsFaceLoginPage>(settings, &utils, nullptr);
        page->initWidget(QJsonObject());
        page->setFaceServiceCalls(face.calls());
        // Fast timers: the page's logic does not depend on their length.
        page->setIntervals(1, 1);
        // The page must be visible: HiddenPageReadsNoFrames shows that a hidden page reads no
        // frames.
        page->show();
        return *page;
    }

    // True only while the mask label's error overlay is visible and shows this type; a hidden
    // overlay that still holds an old type counts as not shown.
    bool errorShown(const char *type) const
    {
        KsErrAndTryAgainPage *err = page->maskLabel()->errPage();
        return !err->isHidden() && err->errorType() == QLatin1String(type);
    }

    // Spins the event loop for up to 10 s and returns false on timeout, which the callers turn
    // into a test failure.
    bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 10000); }

    // No worker may still be inside a call of a service that is about to go away.
    void settle(ScriptedFaceService &service)
    {
        // No further check may start once the calls in flight are counted.
        if (page)
            page->stopCapture();
        // Held calls are released here, or they would never return and the count below could not
        // be reached.
        service.holdDetects(false);
        service.holdSearches(false);
        // Every detect and search that was started must have returned before the page and the
        // service are destroyed.
        EXPECT_TRUE(waitFor([&] { return service.finishedCalls() == service.detects() + service.searches(); }));
        page.reset();
        // A worker still finishing is freed by a queued call: let it run, so no thread outlives
        // the test (or the process).
        EXPECT_TRUE(ScriptedFaceService::freeFinishedWorkers());
    }

    QMap<QString, QVariant> settings { { QStringLiteral("scalefactor"), 1.0 } };
    // Shared with `utils`, so tests change the fake's fields (lists, open and read results) after
    // construction and the page sees the change.
    std::shared_ptr<FakeCapture> capture = std::make_shared<FakeCapture>();
    KsFaceLoginUtils utils { capture, nullptr };
    ScriptedFaceService face;
    // Declared last, so it is destroyed before `face`, `utils` and `capture`.
    std::unique_ptr<KsFaceLoginPage> page;
};

// The cases show that a score of 50 passes and 49 fails, that text which is not JSON fails, and
// that when both keys are present the "sorce" value decides (90 with "sorce" 20 fails).
TEST_F(FaceLoginPageTest, ScoreKeysDecideWhetherToSearch)
{
    struct Case
    {
        const char *answer;
        bool searches;
    };
    const Case cases[] = { { "{\"sorce\": 50}", true }, { "{\"score\": 90, \"sorce\": 20}", false },
        { "{\"score\": 70}", true }, { "{\"score\": 49}", false }, { "not json", false } };
    for (const Case &c : cases) {
        // Only the first answer is scripted: later checks fail (the default) until the run ends.
        ScriptedFaceService service;
        service.addDetect(0, c.answer);
        makePage().setFaceServiceCalls(service.calls());
        page->startCapture();
        if (c.searches) {
            EXPECT_TRUE(waitFor([&] { return service.searches() == 1; })) << c.answer;
            EXPECT_EQ(service.detects(), 1) << c.answer;
        } else {
            // A failing first check is followed by the unscripted failing ones until the run gives
            // up with the timeout overlay.
            EXPECT_TRUE(waitFor([&] { return errorShown("ID_OPERATOR_TIMEOUT"); })) << c.answer;
            EXPECT_EQ(service.searches(), 0) << c.answer;
        }
        settle(service);
    }
}

// With nothing scripted, every check fails. The run tolerates five failures and the sixth ends it:
// the camera is closed, the ring image cleared and the bottom button offers registration.
TEST_F(FaceLoginPageTest, FiveFailuresRearmTheSixthEndsTheRun)
{
    makePage().startCapture();
    ASSERT_TRUE(waitFor([&] { return errorShown("ID_OPERATOR_TIMEOUT"); }));
    EXPECT_EQ(face.detects(), 6);
    EXPECT_FALSE(capture->opened);
    EXPECT_FALSE(page->ring()->hasPixmap());
    EXPECT_EQ(page->bottomButton()->text(), QStringLiteral("ID_REG_FACE_NOW"));
    // Far longer than the 1 ms intervals, so any seventh check would have started by now.
    QTest::qWait(30);
    EXPECT_EQ(face.detects(), 6);
    EXPECT_EQ(face.searches(), 0);
}

// A service failure (code 3, empty answer) in either the check or the search shows the network
// error at once. It closes the camera and leaves searching, after a single detect and with no
// retry as for ordinary failures.
TEST_F(FaceLoginPageTest, UnreachableServiceShowsTheNetworkErrorWithTheCameraClosed)
{
    for (bool inSearch : { false, true }) {
        ScriptedFaceService service;
        if (inSearch) {
            // The search case is reached through a passing "sorce" answer.
            service.addDetect(0, "{\"sorce\": 80}");
            service.addSearch(3, std::string());
        } else {
            service.addDetect(3, std::string());
        }
        makePage().setFaceServiceCalls(service.calls());
        page->startCapture();
        ASSERT_TRUE(capture->opened);
        EXPECT_TRUE(waitFor([&] { return errorShown("ID_FACELOGIN_NETERROR"); })) << inSearch;
        EXPECT_FALSE(capture->opened);
        EXPECT_FALSE(page->isSearching());
        EXPECT_EQ(service.detects(), 1);
        settle(service);
    }
}

// After a code 0 search answer, a non-empty "Token" wins and an empty one falls back to "Tocken".
// An answer with neither, or any non-zero code, means no match.
TEST_F(FaceLoginPageTest, SearchAnswerDecidesTheLogin)
{
    struct Case
    {
        int code;
        const char *answer;
        const char *token; // null: no login, the no-match state
    };
    const Case cases[] = { { 0, "{\"Token\":\"tok-1\",\"Tocken\":\"other\"}", "tok-1" },
        { 0, "{\"Token\":\"\",\"Tocken\":\"tok-2\"}", "tok-2" }, { 0, "{\"PersonId\":\"p\"}", nullptr },
        { 7, "", nullptr } };
    for (const Case &c : cases) {
        ScriptedFaceService service;
        service.addDetect(0, "{\"score\": 60}");
        service.addSearch(c.code, c.answer);
        makePage().setFaceServiceCalls(service.calls());
        QSignalSpy login(page.get(), SIGNAL(sigAutoFaceLogin(QString)));
        page->startCapture();
        // Both calls must have returned before the page's handling of the search answer is judged.
        ASSERT_TRUE(waitFor([&] { return service.searches() == 1 && service.finishedCalls() == 2; })) << c.answer;
        if (c.token) {
            ASSERT_TRUE(waitFor([&] { return login.size() == 1; })) << c.answer;
            EXPECT_EQ(login.at(0).at(0).toString(), QLatin1String(c.token));
            // After a login the page stays in its searching state with the tip page shown;
            // LinksAreDeadWhileSearching depends on this.
            EXPECT_TRUE(page->isSearching());
            EXPECT_FALSE(page->maskLabel()->tipPage()->isHidden());
        } else {
            // No match shows the registration overlay and turns the bottom button into a retry.
            EXPECT_TRUE(waitFor([&] { return errorShown("ID_OPERATOR_REGFACE"); })) << c.answer;
            EXPECT_TRUE(login.isEmpty());
            EXPECT_FALSE(page->isSearching());
            EXPECT_EQ(page->bottomButton()->text(), QStringLiteral("ID_FACE_TRYAGAIN"));
        }
        settle(service);
    }
}

// The first check (score 10) fails and the second (score 60) passes. The search must carry exactly
// the second check's picture, not a newer frame.
TEST_F(FaceLoginPageTest, SearchCarriesThePictureThatPassed)
{
    face.addDetect(0, "{\"score\": 10}");
    face.addDetect(0, "{\"score\": 60}");
    makePage().startCapture();
    ASSERT_TRUE(waitFor([&] { return face.searches() == 1; }));
    const std::vector<std::string> checked = face.detectImages();
    const std::vector<std::string> searched = face.searchImages();
    ASSERT_EQ(checked.size(), 2u);
    EXPECT_EQ(searched.at(0), checked.at(1));
    const std::string prefix = "data:image/JPEG;base64,";
    // The payload after the data-URL prefix must decode to a 560x560 PNG.
    ASSERT_EQ(searched.at(0).compare(0, prefix.size(), prefix), 0);
    const QByteArray png = QByteArray::fromBase64(QByteArray::fromStdString(searched.at(0).substr(prefix.size())));
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    const QImage picture = QImage::fromData(png, "PNG");
    EXPECT_EQ(picture.size(), QSize(560, 560));
}

// The search is held, so the page is searching while both links are clicked. Neither emits, and
// the account link stays dead even after the login has been reported.
TEST_F(FaceLoginPageTest, LinksAreDeadWhileSearching)
{
    face.addDetect(0, "{\"score\": 60}");
    face.addSearch(0, "{\"Tocken\":\"tok-9\"}");
    face.holdSearches(true);
    makePage().startCapture();
    ASSERT_TRUE(waitFor([&] { return face.searches() == 1; }));
    QSignalSpy account(page.get(), SIGNAL(sigGoToLoginPage()));
    QSignalSpy registration(page.get(), SIGNAL(sigGotoRegFacePage()));
    QSignalSpy login(page.get(), SIGNAL(sigAutoFaceLogin(QString)));
    EXPECT_TRUE(page->isSearching());
    EXPECT_EQ(page->bottomButton()->text(), QStringLiteral("ID_REG_FACE_NOW"));
    page->switchButton()->click();
    page->bottomButton()->click();
    face.holdSearches(false);
    ASSERT_TRUE(waitFor([&] { return login.size() == 1; }));
    page->switchButton()->click();
    EXPECT_TRUE(account.isEmpty());
    EXPECT_TRUE(registration.isEmpty());
}

// Outside a search the account link emits once and closes the camera.
TEST_F(FaceLoginPageTest, AccountLinkLeavesOtherwise)
{
    makePage().startCapture();
    ASSERT_TRUE(capture->opened);
    QSignalSpy account(page.get(), SIGNAL(sigGoToLoginPage()));
    page->switchButton()->click();
    EXPECT_EQ(account.size(), 1);
    EXPECT_FALSE(capture->opened);
}

TEST_F(FaceLoginPageTest, AnswersOfAStoppedRunAreDropped)
{
    // A passing check answered after the capture was stopped starts no search.
    face.addDetect(0, "{\"score\": 90}");
    face.holdDetects(true);
    makePage().startCapture();
    ASSERT_TRUE(waitFor([&] { return face.detects() == 1; }));
    // Stopping marks the run as over while its check is still held inside the service.
    page->stopCapture();
    face.holdDetects(false);
    ASSERT_TRUE(waitFor([&] { return face.finishedCalls() == 1; }));
    // Gives any queued handling of the late answer time to run before checking that nothing
    // happened.
    QTest::qWait(30);
    EXPECT_EQ(face.searches(), 0);
    EXPECT_FALSE(page->isSearching());
    EXPECT_TRUE(page->maskLabel()->tipPage()->isHidden());
}

// A restart while the first run's search is held. Detects are held so the new run stays in its
// first check, and the first run's token answer must then be ignored.
TEST_F(FaceLoginPageTest, SearchAnsweredAfterARestartLogsNobodyIn)
{
    face.addDetect(0, "{\"score\": 90}");
    face.addSearch(0, "{\"Token\":\"tok-late\"}");
    face.holdSearches(true);
    makePage().startCapture();
    ASSERT_TRUE(waitFor([&] { return face.searches() == 1; }));
    QSignalSpy login(page.get(), SIGNAL(sigAutoFaceLogin(QString)));
    face.holdDetects(true);
    page->startCapture();
    face.holdSearches(false);
    // The first run's detect and its search have both returned by now.
    ASSERT_TRUE(waitFor([&] { return face.finishedCalls() >= 2; }));
    QTest::qWait(30);
    EXPECT_TRUE(login.isEmpty());
}

// The page is destroyed while its worker is blocked in a held detect. Once released, the worker's
// call must return and the worker must be freed without the page.
TEST_F(FaceLoginPageTest, PageClosedDuringACheckLeavesTheWorkerToFinish)
{
    face.holdDetects(true);
    makePage().startCapture();
    ASSERT_TRUE(waitFor([&] { return face.detects() == 1; }));
    page.reset();
    face.holdDetects(false);
    ASSERT_TRUE(waitFor([&] { return face.finishedCalls() == 1; }));
    // The worker deletes itself once its call returned (ASan builds see a leak or a late touch).
    EXPECT_TRUE(ScriptedFaceService::freeFinishedWorkers());
    EXPECT_EQ(face.detects(), 1);
}

TEST_F(FaceLoginPageTest, HiddenPageReadsNoFrames)
{
    face.holdDetects(true);
    makePage().startCapture();
    // The check under way has reached the service (and waits there): none other starts meanwhile.
    ASSERT_TRUE(waitFor([&] { return capture->reads >= 3 && face.detects() == 1; }));
    page->hide();
    const int reads = capture->reads;
    const int detects = face.detects();
    face.holdDetects(false);
    // After hiding, the released check completes, but no frame read or new detect may follow;
    // hiding leaves the camera open.
    QTest::qWait(50);
    EXPECT_EQ(capture->reads, reads);
    EXPECT_EQ(face.detects(), detects);
    EXPECT_TRUE(capture->opened);
}

TEST_F(FaceLoginPageTest, NoFrameCountsAsAFailedCheckWithoutARequest)
{
    // Every read fails. Each such read counts as a failed check without calling the service, so
    // six of them end the run with the timeout overlay, and no frame or picture is kept.
    capture->readResult = 2;
    makePage().startCapture();
    ASSERT_TRUE(waitFor([&] { return errorShown("ID_OPERATOR_TIMEOUT"); }));
    EXPECT_EQ(face.detects(), 0);
    EXPECT_TRUE(page->frame().isNull());
    EXPECT_TRUE(page->maskLabel()->pixmap(Qt::ReturnByValue).isNull());
}

// The supported list's order decides, not the connected order. A busy camera (open result 1) is
// still tried and reports "occupied". A name that differs only in letter case, or an empty
// supported list, means no camera and nothing is opened.
TEST_F(FaceLoginPageTest, CameraChoiceAndItsFailures)
{
    struct Case
    {
        const char *name;
        std::string connected;
        std::string supported;
        int openResult;
        const char *openedId; // null: nothing opened
        const char *failedText; // null: camera area shown
    };
    const Case cases[] = {
        { "earlier supported name wins",
            cameraListJson({ { "Second Cam", "/dev/video2" }, { "First Cam", "/dev/video1" } }),
            supportedListJson({ "First Cam", "Second Cam" }), 0, "/dev/video1", nullptr },
        { "busy", cameraListJson({ { "First Cam", "/dev/video1" } }), supportedListJson({ "First Cam" }), 1,
            "/dev/video1", "ID_CAMERA_OCCUPIED" },
        { "unsupported only", cameraListJson({ { "first cam", "/dev/video1" } }), supportedListJson({ "First Cam" }), 0,
            nullptr, "ID_CAMERA_NOTEXIST" },
        { "no list", cameraListJson({ { "First Cam", "/dev/video1" } }), "", 0, nullptr, "ID_CAMERA_NOTEXIST" },
    };
    for (const Case &c : cases) {
        capture->cameraList = c.connected;
        capture->supportedList = c.supported;
        capture->openResult = c.openResult;
        // The capture object outlives the iterations, so what the last iteration opened is cleared
        // here.
        capture->openedId.clear();
        capture->opened = false;
        makePage().startCapture();
        EXPECT_EQ(capture->openedId, c.openedId ? c.openedId : "") << c.name;
        if (c.failedText) {
            EXPECT_TRUE(page->cameraArea()->isHidden()) << c.name;
            EXPECT_FALSE(page->failedArea()->isHidden()) << c.name;
            EXPECT_EQ(page->failText()->text(), QLatin1String(c.failedText)) << c.name;
        } else {
            EXPECT_FALSE(page->cameraArea()->isHidden()) << c.name;
            EXPECT_TRUE(page->failedArea()->isHidden()) << c.name;
            EXPECT_TRUE(page->ring()->isRotating()) << c.name;
        }
        // Each iteration's page is settled before the next makePage replaces it.
        settle(face);
    }
}

// A failed open is retried from the failed area's button. The timeout overlay's button then
// restarts the checks, and outside a search the bottom button emits registration and closes the
// camera.
TEST_F(FaceLoginPageTest, TryAgainFromTheFailedAreaAndTheOverlays)
{
    capture->openResult = 1;
    makePage().startCapture();
    ASSERT_FALSE(page->failedArea()->isHidden());
    capture->openResult = 0;
    emit page->tryButton()->pressed();
    EXPECT_TRUE(capture->opened);
    EXPECT_TRUE(page->failedArea()->isHidden());

    // The timed-out overlay's button restarts; the bottom button then registers.
    ASSERT_TRUE(waitFor([&] { return errorShown("ID_OPERATOR_TIMEOUT"); }));
    // Taken after the timeout, so a larger count proves that the restart started new checks.
    const int detects = face.detects();
    emit page->maskLabel()->errPage()->button()->pressed();
    EXPECT_TRUE(capture->opened);
    EXPECT_TRUE(page->maskLabel()->errPage()->isHidden());
    ASSERT_TRUE(waitFor([&] { return face.detects() > detects; }));
    QSignalSpy registration(page.get(), SIGNAL(sigGotoRegFacePage()));
    page->bottomButton()->click();
    EXPECT_EQ(registration.size(), 1);
    EXPECT_FALSE(capture->opened);
}

TEST_F(FaceLoginPageTest, DialogReportsAFinishedLogin)
{
    makePage();
    QSignalSpy close(page.get(), SIGNAL(sigCloseWindow(bool)));
    // Finishing the common login reported as "FaceLogin" asks for the window to close, exactly
    // once, with false.
    page->slotGoToCommonLogin(QStringLiteral("FaceLogin"), QJsonObject());
    ASSERT_EQ(close.size(), 1);
    EXPECT_FALSE(close.at(0).at(0).toBool());
}

} // namespace
