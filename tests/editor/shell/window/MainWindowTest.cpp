/*
 * Checks KsZebEditMainWindow against the editor's shared singletons: the settings store, the
 * action factory and its project, the selection, and cloud()'s record of calls and action names.
 * Each test builds its own window. SetUp clears cloud(), hides the guide through the
 * ID_EDIT_GUIDE_VISIBLE application property and sets the selection's time to 0 without signals.
 * Tests that change settings or the project put known values back at the end (quality 1 at
 * 1280x720, five-minute auto-save, a new project), because later tests share the same singletons.
 * Toolbar buttons are reached by id through the edit area's panel.
 */
#include "EncodeFormats.h"
#include "FakeClound.h"
#include "IKsActionFactory.h"
#include "IKsCompClip.h"
#include "IKsCompTrack.h"
#include "IKsMediafeed.h"
#include "IKsNleProject.h"
#include "KsActionVideoAdd.h"
#include "KsZebComboTrackWidget.h"
#include "KsZebEditAreaWidget.h"
#include "KsZebEditGuideWidget.h"
#include "KsZebEditMainWindow.h"
#include "KsZebEditPanelWidget.h"
#include "KsZebEditSettingsData.h"
#include "ModalAnswerer.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class MainWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { prepareEditorProcess(); }
    void SetUp() override
    {
        cloud().reset();
        qApp->setProperty("ID_EDIT_GUIDE_VISIBLE", false);
        IKsSelection::getInstance()->setCurTimeSilently(0);
    }

    // Reads a toolbar button's enabled state by its panel id; kSplit and kDelete below name two of
    // these ids.
    bool enabled(KsZebEditMainWindow &w, int id) { return w.editArea()->panel()->button(id)->isEnabled(); }
    // Turns on all five edit-area actions, so a button found disabled afterwards was turned off by
    // the call under test.
    void enableAll(KsZebEditMainWindow &w)
    {
        KsZebEditAreaWidget *a = w.editArea();
        a->setUndoEnabled(true);
        a->setRedoEnabled(true);
        a->setSplitEnabled(true);
        a->setDeleteEnabled(true);
        a->setExportEnabled(true);
    }
    // A new project holding one 3 s clip of a file that is not there.
    static std::shared_ptr<IKsCompClip> newProjectWithOneClip()
    {
        IKsActionFactory *f = IKsActionFactory::getInstance();
        f->newProject();
        std::shared_ptr<IKsCompClip> clip = IKsCompClip::create();
        ClipTimes times { 0, 3000000, 0 };
        clip->setTimes(&times);
        // Nothing exists at this path, so no source loads for the clip; the export test relies on
        // this and on the path appearing in its tip.
        clip->setFileUrl(QStringLiteral("/gone/lesson.mp4"));
        // Track 0 is given a list holding only this clip, so the project's duration comes from it
        // alone.
        f->getProject()->getTrack(0)->setClips(KsClipList { clip });
        return clip;
    }
};

// Panel ids of the split and delete buttons, used with enabled() and button().
constexpr int kSplit = 2;
constexpr int kDelete = 3;

} // namespace

// Each quality maps to a fixed video bit rate (0 to 4000, 1 to 2000, 2 to 1000), while the
// resolution, frame rate and audio values pass through from the store. Channels and bits per
// sample stay 2 and 16.
TEST_F(MainWindow, ExportParametersComeFromTheStoreWithTheQualitysBitRate)
{
    KsZebEditSettingsData *s = KsZebEditSettingsData::getInstance();
    const struct
    {
        int quality;
        QSize size;
        int videoBitRate;
    } cases[] = { { 0, QSize(1920, 1080), 4000 }, { 1, QSize(1280, 720), 2000 }, { 2, QSize(720, 480), 1000 } };
    for (const auto &c : cases) {
        s->qualityType = c.quality;
        s->resolution = c.size;
        s->frameRate = 25;
        s->audioSampleRate = 44100;
        s->audioBitRate = 192;
        // exportParams is called without any window and must reflect the store values set just
        // above.
        const EncodeFormats p = KsZebEditMainWindow::exportParams();
        EXPECT_EQ(p.width, c.size.width());
        EXPECT_EQ(p.height, c.size.height());
        EXPECT_EQ(p.frameRate, 25.0f);
        EXPECT_EQ(p.videoBitRate, c.videoBitRate);
        EXPECT_EQ(p.channels, 2);
        EXPECT_EQ(p.sampleRate, 44100);
        EXPECT_EQ(p.bitsPerSample, 16);
        EXPECT_EQ(p.audioBitRate, 192);
    }
    // Puts back quality 1 at 1280x720 for later tests, since the store is shared.
    s->qualityType = 1;
    s->resolution = QSize(1280, 720);
}

// onSelectionChanged gets no object pointer, so only the object type and the UI the selection came
// from decide the buttons. For example, an effect selected from the edit UI keeps split but turns
// delete off, while no object from no UI turns both off.
TEST_F(MainWindow, SelectionChangesSetDeleteAndSplitAsTheTableSays)
{
    KsZebEditMainWindow w;
    using S = IKsSelection;
    const struct
    {
        S::SelObjectType obj;
        S::SelUIType ui;
        bool split;
        bool del;
    } cases[] = {
        { S::SelObject_Clip, S::SelUI_None, false, true },
        { S::SelObject_Clip, S::SelUI_Edit, false, false },
        { S::SelObject_Clip, S::SelUI_Timeline, true, true },
        { S::SelObject_Effect, S::SelUI_None, true, true },
        { S::SelObject_Effect, S::SelUI_Edit, true, false },
        { S::SelObject_Effect, S::SelUI_Preview, true, true },
        { S::SelObject_None, S::SelUI_Material, true, true },
        { S::SelObject_None, S::SelUI_None, false, false },
        { S::SelObject_None, S::SelUI_Edit, true, true },
    };
    for (const auto &c : cases) {
        enableAll(w);
        w.onSelectionChanged(nullptr, c.obj, c.ui);
        // The streamed pair names a failing row by its object and UI numbers.
        EXPECT_EQ(enabled(w, kSplit), c.split) << int(c.obj) << "," << int(c.ui);
        EXPECT_EQ(enabled(w, kDelete), c.del) << int(c.obj) << "," << int(c.ui);
    }
}

TEST_F(MainWindow, ReleasingAllSourcesEmptiesTimelineToolbarAndPreview)
{
    KsZebEditMainWindow w;
    enableAll(w);
    QSlider *slider = w.editArea()->panel()->findChild<QSlider *>();
    ASSERT_NE(slider, nullptr);
    // Setting 14 first means that reading 8 after the release shows the release itself moved the
    // slider.
    slider->setValue(14);
    std::shared_ptr<IKsMediafeed> source = IKsMediafeed::create();
    // A preview is loaded first, so the release has one to unload.
    w.onPreviewMediafeed(source);
    EXPECT_TRUE(w.previewItem());
    // The release is asked of the factory, not the window, and the window's toolbar, slider,
    // preview and timeline must all follow it.
    IKsActionFactory::getInstance()->toReleaseAllSource();
    // Every button with an id from 0 through 4 must end disabled.
    for (int id = 0; id <= 4; ++id)
        EXPECT_FALSE(enabled(w, id)) << id;
    EXPECT_EQ(slider->value(), 8);
    EXPECT_FALSE(w.previewItem());
    EXPECT_EQ(w.editArea()->comboTrack()->projectLength(), 0);
}

TEST_F(MainWindow, RemovingThePreviewedSourceUnloadsThePreviewOthersLeaveIt)
{
    KsZebEditMainWindow w;
    std::shared_ptr<IKsMediafeed> shown = IKsMediafeed::create();
    std::shared_ptr<IKsMediafeed> other = IKsMediafeed::create();
    w.onPreviewMediafeed(shown);
    // Deleting a feed other than the previewed one must leave the preview in place; the shown feed
    // is cast to IKsFrameSource for the comparison.
    w.onDelMediafeed(other);
    EXPECT_EQ(w.previewItem(), std::static_pointer_cast<IKsFrameSource>(shown));
    w.onDelMediafeed(shown);
    EXPECT_FALSE(w.previewItem());
}

TEST_F(MainWindow, PlayHeadIsNotFollowedWhileHeldNorFiftyMillisecondsAfter)
{
    KsZebEditMainWindow w;
    IKsSelection *sel = IKsSelection::getInstance();
    // Progress is given in milliseconds and the selection keeps microseconds, so 500 becomes
    // 500000.
    w.onPlayerProgress(500);
    EXPECT_EQ(sel->getCurTime(), 500000u);
    // Within a millisecond of the selection: nothing.
    w.onPlayerProgress(501);
    EXPECT_EQ(sel->getCurTime(), 500000u);

    // While the pointer is held, progress must not move the selection's time.
    w.onPointerPressed();
    w.onPlayerProgress(900);
    EXPECT_EQ(sel->getCurTime(), 500000u);
    // The release starts a 50 ms timer named pointerTimer, and progress is still ignored until
    // that timer fires.
    w.onPointerReleased();
    auto *timer = w.findChild<QTimer *>(QStringLiteral("pointerTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 50);
    w.onPlayerProgress(950);
    EXPECT_EQ(sel->getCurTime(), 500000u);
    // Invoking timeout by hand ends the wait at once instead of sleeping for 50 ms.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_TRUE(w.pointerFollowsPlayer());
    w.onPlayerProgress(1200);
    EXPECT_EQ(sel->getCurTime(), 1200000u);
}

TEST_F(MainWindow, ExportOfAnEmptyProjectAsksNothing)
{
    KsZebEditMainWindow w;
    // The answer 2 is offered, but no modal may consume it, and no id_click_timeline_export may be
    // logged.
    ModalAnswerer modals({ 2 });
    w.onExport();
    EXPECT_TRUE(modals.seen.isEmpty());
    EXPECT_FALSE(cloud().actionNames().contains(QStringLiteral("id_click_timeline_export")));
}

TEST_F(MainWindow, ShowingAgainReArmsTheAutoSaveTimerTheCloseStopped)
{
    KsZebEditSettingsData *s = KsZebEditSettingsData::getInstance();
    s->autoSave = true;
    s->autoSaveMinutes = 10;
    KsZebEditMainWindow w;
    w.show();
    // After clearAutoSaveFile(true), the factory reports auto-save as off.
    IKsActionFactory::getInstance()->clearAutoSaveFile(true);
    bool on = true;
    int seconds = 0;
    IKsActionFactory::getInstance()->getAutoSaveInfo(on, seconds);
    EXPECT_FALSE(on);
    w.onCloseWidget();
    w.hide();
    w.show();
    // Showing again after the close turns auto-save back on with the store's 10 minutes, reported
    // as 600 seconds.
    IKsActionFactory::getInstance()->getAutoSaveInfo(on, seconds);
    EXPECT_TRUE(on);
    EXPECT_EQ(seconds, 600);
    // Puts back the five-minute interval for later tests.
    s->autoSaveMinutes = 5;
}

// The auto-save comes one interval after the window was built: hiding and showing the window
// (each hand-over from the recorder) does not start the interval over.
TEST_F(MainWindow, ShowingAgainKeepsTheAutoSaveTimeFromTheWindowsConstruction)
{
    KsZebEditSettingsData *s = KsZebEditSettingsData::getInstance();
    s->autoSave = true;
    s->autoSaveMinutes = 10;
    KsZebEditMainWindow w;
    // Counted from the end of the construction, which armed the timer: a slow construction on a
    // busy machine must not eat into the second waited for below.
    QElapsedTimer sinceBuilt;
    sinceBuilt.start();
    QTimer *autoSave = nullptr;
    // The timer is found among the factory's child QTimers as the active one with 10 minutes in
    // milliseconds (600000). The factory is reached as a QObject through dynamic_cast.
    for (QTimer *timer : dynamic_cast<QObject *>(IKsActionFactory::getInstance())->findChildren<QTimer *>()) {
        if (timer->isActive() && timer->interval() == 600000)
            autoSave = timer;
    }
    ASSERT_NE(autoSave, nullptr);
    w.show();
    // Waits until 1.5 s have passed since construction, for at most 10 s; the result is left
    // unchecked because the remaining-time check judges it.
    QTest::qWaitFor([&] { return sinceBuilt.elapsed() > 1500; }, 10000);
    w.hide();
    w.show();
    ASSERT_TRUE(autoSave->isActive());
    EXPECT_EQ(autoSave->interval(), 600000);
    // More than a second of the interval has passed since the window was built.
    EXPECT_LE(autoSave->remainingTime(), 600000 - 1000);
    s->autoSaveMinutes = 5;
}

// Margins and spacing follow the scale with fractions truncated and never below 1 pixel, so at
// 0.8 (screens up to 1024 px wide) the preview sits 25, 19, 25 and 1 pixels inside its frame.
TEST_F(MainWindow, MarginsAndSpacingFollowAFractionalScale)
{
    struct Case
    {
        double scale;
        QMargins preview;
        int spacing;
    } const cases[] = {
        { 0.8, QMargins(25, 19, 25, 1), 3 },
        { 1.0, QMargins(32, 24, 32, 1), 4 },
        { 1.5, QMargins(48, 36, 48, 1), 6 },
        { 2.0, QMargins(64, 48, 64, 1), 8 },
    };
    // The window reads scalefactor when it is built, so each case builds a new window, and the old
    // value is put back after the loop.
    const QVariant old = qApp->property("scalefactor");
    for (const Case &c : cases) {
        qApp->setProperty("scalefactor", c.scale);
        KsZebEditMainWindow w;
        auto *frame = w.findChild<QWidget *>("wdFullScreen");
        ASSERT_NE(frame, nullptr);
        // At 1.0 the preview margins are 32, 24, 32 and 1 with spacing 4. At 0.8, 25.6, 19.2 and
        // 3.2 truncate to 25, 19 and 3, while the bottom stays at its floor of 1.
        EXPECT_EQ(frame->layout()->contentsMargins(), c.preview) << c.scale;
        EXPECT_EQ(w.layout()->spacing(), c.spacing) << c.scale;
        // The window layout's second item is the middle box, whose spacing must scale like the
        // outer layout's.
        auto *middle = qobject_cast<QBoxLayout *>(w.layout()->itemAt(1)->layout());
        ASSERT_NE(middle, nullptr);
        EXPECT_EQ(middle->spacing(), c.spacing) << c.scale;
    }
    qApp->setProperty("scalefactor", old);
}

TEST_F(MainWindow, GuideShowsWhileThePropertyIsSetAndTheCloseClearsIt)
{
    KsZebEditMainWindow w;
    // The property is set before show, which is when the window decides to display the guide.
    qApp->setProperty("ID_EDIT_GUIDE_VISIBLE", true);
    w.show();
    ASSERT_NE(w.guide(), nullptr);
    EXPECT_TRUE(w.guide()->isVisible());
    w.onCloseWidget();
    // onCloseWidget clears the property, so the next show leaves the guide hidden until
    // onShowGuideWidget opens it directly.
    EXPECT_FALSE(qApp->property("ID_EDIT_GUIDE_VISIBLE").toBool());
    w.hide();
    w.show();
    EXPECT_FALSE(w.guide()->isVisible());
    w.onShowGuideWidget();
    EXPECT_TRUE(w.guide()->isVisible());
}

TEST_F(MainWindow, ExportWithAClipWhoseFileIsMissingShowsTheTipAndExportsNothing)
{
    KsZebEditMainWindow w;
    IKsActionFactory *f = IKsActionFactory::getInstance();
    // A clip of a reopened project whose file was not found: no source bound to it.
    newProjectWithOneClip();
    KsClipList held;
    f->getProject()->getTrack(0)->getClips(held);
    ASSERT_EQ(held.size(), 1);
    // The clip's source is unbound while its duration stays above zero, so export is refused for a
    // non-empty project.
    held.first()->setSource(nullptr);
    ASSERT_GT(f->getProject()->getDuration(), 0);

    ASSERT_FALSE(f->canExportVideo());
    {
        // The tip names the file: it will not finish loading.
        ModalAnswerer modals({ 1, 1 });
        w.onExport();
        ASSERT_EQ(modals.seen.size(), 1) << modals.seen.join('\n').toStdString();
        // Its own line break before the file's name aside.
        const QString expected
            = QCoreApplication::translate("KsZebEditMainWindow", "ID_CAN_NOT_EXPORT_MISSING").arg("/gone/lesson.mp4");
        EXPECT_TRUE(QString(modals.seen.first()).remove('\n').contains(QString(expected).remove('\n')))
            << modals.seen.first().toStdString();
        // Finding no ID_ in the text means the key was translated rather than shown raw.
        EXPECT_FALSE(modals.seen.first().contains("ID_")) << modals.seen.first().toStdString();
    }
    {
        // A file that is there is still loading.
        QTemporaryDir dir;
        // An empty file at a real path: the clip's file now exists but still has no source bound,
        // so the still-loading tip is expected instead of the missing-file one.
        QFile there(dir.filePath("there.mp4"));
        ASSERT_TRUE(there.open(QIODevice::WriteOnly));
        there.close();
        held.first()->setFileUrl(there.fileName());
        ModalAnswerer modals({ 1, 1 });
        w.onExport();
        ASSERT_EQ(modals.seen.size(), 1) << modals.seen.join('\n').toStdString();
        EXPECT_TRUE(modals.sawText(QCoreApplication::translate("KsZebEditMainWindow", "ID_CAN_NOT_EXPORT_VIDEO")))
            << modals.seen.first().toStdString();
    }
    // Neither refused export logs the export action; the new project then removes the clip for
    // later tests.
    EXPECT_FALSE(cloud().actionNames().contains(QStringLiteral("id_click_timeline_export")));
    f->newProject();
}

// The toolbar's split and delete travel through the edit area to the window, which splits at
// the selection's time and deletes the selection.
TEST_F(MainWindow, ToolbarSplitAndDeleteReachTheProject)
{
    KsZebEditMainWindow w;
    IKsActionFactory *f = IKsActionFactory::getInstance();
    const std::shared_ptr<IKsCompClip> clip = newProjectWithOneClip();
    const auto clipCount = [&] {
        KsClipList clips;
        f->getProject()->getTrack(0)->getClips(clips);
        return clips.size();
    };
    // The spies count triggers of the factory's own split and delete actions, showing that the
    // toolbar clicks reached them.
    QSignalSpy split(f->getActionVideoSeg(), &QAction::triggered);
    QSignalSpy del(f->getActionDel(), &QAction::triggered);

    // 1500000 is the middle of the 3 s clip, so the split leaves two clips on track 0.
    IKsSelection::getInstance()->setCurTimeSilently(1500000);
    w.editArea()->setSplitEnabled(true);
    w.editArea()->panel()->button(kSplit)->click();
    EXPECT_EQ(split.count(), 1);
    EXPECT_EQ(clipCount(), 2);

    // Selecting the original clip as a clip object gives delete a target; afterwards one clip is
    // left.
    IKsSelection::getInstance()->setSelObject(clip, IKsSelection::SelObject_Clip);
    w.editArea()->setDeleteEnabled(true);
    w.editArea()->panel()->button(kDelete)->click();
    EXPECT_EQ(del.count(), 1);
    EXPECT_EQ(clipCount(), 1);
    // The window's own events, each before the action's.
    EXPECT_EQ(cloud().actionNames(),
        QStringList({ "id_click_timeline_split", "id_click_editmenu_split", "id_click_timeline_del",
            "id_click_editmenu_del" }));
    f->newProject();
}

TEST_F(MainWindow, SourceAddedAtThePlayHeadGoesAtItsWholeMillisecond)
{
    KsZebEditMainWindow w;
    // The add action is looked up under the factory; if it is not there yet, the loop looks again
    // after the first add.
    auto *add = dynamic_cast<QObject *>(IKsActionFactory::getInstance())->findChild<KsActionVideoAdd *>();
    struct Case
    {
        uint64_t playHeadUs;
        int64_t addedUs;
    } const cases[] = {
        { 12345600, 12345000 }, // 12.3456 s: the millisecond is cut, not rounded
        { 999, 0 }, { 3000000000ull, 3000000000ll }, // 50 minutes: past 32 bits of microseconds
    };
    for (const Case &c : cases) {
        IKsSelection::getInstance()->setCurTimeSilently(c.playHeadUs);
        // An empty feed is passed, so the action records a time but adds nothing, which the
        // duration check after the loop confirms.
        w.onAddMediafeed(std::shared_ptr<IKsMediafeed>());
        if (!add)
            add = dynamic_cast<QObject *>(IKsActionFactory::getInstance())->findChild<KsActionVideoAdd *>();
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add->time(), c.addedUs) << c.playHeadUs;
    }
    EXPECT_EQ(IKsActionFactory::getInstance()->getProject()->getDuration(), 0) << "no source, nothing added";
}

// The guide covers the window it is opened from and scales its pictures by the window's share
// of the screen width (r = 0.5 for the guide alone is in the guide's own tests).
TEST_F(MainWindow, GuideOpenedFromTheWindowIsSizedByTheWindowsShareOfTheScreen)
{
    // The expected sizes use the scale factor (1.0 when unset) and r, the window width over the
    // available screen width. Each base size is scaled and truncated first, then multiplied by r
    // and truncated again.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const double s = qApp->property("scalefactor").isValid() ? qApp->property("scalefactor").toDouble() : 1.0;
    KsZebEditMainWindow w;
    w.showNormal();
    // Two widths, the minimum and 301 px more, give two different values of r.
    for (int width : { w.minimumWidth(), w.minimumWidth() + 301 }) {
        w.resize(width, w.minimumHeight());
        ASSERT_EQ(w.width(), width);
        w.onShowGuideWidget();
        ASSERT_NE(w.guide(), nullptr);
        const double r = double(width) / screen.width();
        EXPECT_EQ(w.guide()->size(), w.size());
        // For example, with s = 1 and a window half the screen wide, the picture is 550 by 298 and
        // the close button 19 by 29.
        EXPECT_EQ(w.guide()->findChild<QWidget *>(QStringLiteral("EDITGUIDE"))->size(),
            QSize(int(int(1100 * s) * r), int(int(596 * s) * r)))
            << width;
        EXPECT_EQ(w.guide()->findChild<QWidget *>(QStringLiteral("CLOSEBTN"))->size(),
            QSize(int(int(38 * s) * r), int(int(58 * s) * r)))
            << width;
    }
    // The window is closed through its own slot at the end of the test.
    w.onCloseWidget();
}
