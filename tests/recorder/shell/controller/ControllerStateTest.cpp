/*
 * Drives KsZebMainUIController through the fixture's fakes and checks its state number, the
 * windows it shows and hides, its calls to the commander, editor and player, and the usage events
 * it logs. As the tests use them, state 0 is idle, 1 the count-down, 2 area selection, 3
 * recording, 4 the player after a stop, 5 the media list and 6 the editor. Record-type bits are 1
 * camera, 2 full screen and 4 area. Two tests check static rules without a fixture. Others set d's
 * fields directly to reach a case without walking the whole road.
 */
#include "ControllerFixture.h"

#include "KsCameraWidget.h"
#include "KsPromptToast.h"
#include "KsTavoSettingsData.h"
#include "KsZebAreaDisplayWidget.h"
#include "KsZebAreaEditWidget.h"
#include "KsZebCountDownWidget.h"
#include "KsZebMainWidget.h"
#include "KsZebVideoCtrlWidget.h"

#include <QDateTime>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using S = KsZebMainUIController;

// Full screen takes precedence over area: bits 2 and 3 give commander type 0, area gives 1 and
// camera alone 2, while no bits give -1. Bits 6 (full screen and area together) give type 0 but an
// empty text.
TEST(ControllerRulesTest, RecordTypeBitsGiveCommanderTypeAndVideoText)
{
    struct Case
    {
        int bits;
        int commanderType;
        const char *video;
    };
    const Case cases[] = {
        { 0, -1, "" },
        { 1, 2, "camera," },
        { 2, 0, "fullscreen," },
        { 3, 0, "fullscreen,camera," },
        { 4, 1, "rect," },
        { 5, 1, "rect,camera," },
        { 6, 0, "" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(S::commanderRecordType(c.bits), c.commanderType) << c.bits;
        EXPECT_EQ(S::videoTypeText(c.bits), QString::fromLatin1(c.video)) << c.bits;
    }
}

TEST(ControllerRulesTest, PlaceBesideBelowAboveOrInside)
{
    // Qt rectangles have inclusive right() and bottom(), so this screen ends at 1919,1079.
    const QRect screen(0, 0, 1920, 1080);
    struct Case
    {
        const char *what;
        QRect reference;
        QSize size;
        int mx, my;
        QPoint expected;
    };
    const Case cases[] = {
        // Room below: under the rectangle, right edges aligned.
        { "below", QRect(100, 100, 800, 600), QSize(556, 160), 50, 50, QPoint(899 - 556, 699 + 50) },
        // Right edge left of the window's width: x held at 0.
        { "below, clamped", QRect(0, 0, 300, 300), QSize(556, 160), 50, 50, QPoint(0, 299 + 50) },
        // Exactly the room below (1079 - 50 - 869 = 160).
        { "below, exact", QRect(100, 100, 800, 770), QSize(556, 160), 50, 50, QPoint(343, 919) },
        // One pixel short below, room above.
        { "above", QRect(100, 300, 800, 571), QSize(556, 160), 50, 50, QPoint(343, 300 - 50 - 160) },
        // No room either way: inside at the lower right.
        { "inside", screen, QSize(556, 160), 0, 50, QPoint(1919 - 556, 1079 - 50 - 160) },
        { "inside, margins", QRect(10, 10, 1900, 1060), QSize(200, 100), 50, 50,
            QPoint(1909 - 50 - 200, 1069 - 50 - 100) },
    };
    // Trace for "above": the reference's bottom is 300 + 571 - 1 = 870, so the room below is 1079
    // - 50 - 870 = 159, one short of 160. It goes above at y = 300 - 50 - 160 = 90, with x = 899 -
    // 556 = 343.
    for (const Case &c : cases)
        EXPECT_EQ(S::placeBeside(screen, c.reference, c.size, c.mx, c.my), c.expected) << c.what;
    // Negative results become 0.
    EXPECT_EQ(S::placeBeside(screen, QRect(0, 0, 100, 1080), QSize(300, 2000), 0, 0), QPoint(0, 0));
}

using ControllerStateTest = ControllerFixture;

TEST_F(ControllerStateTest, ConstructionWiresEditorPanelAndHotKeys)
{
    // A fresh controller is idle with no sources, has initialised the editor and the cloud once
    // each, and has made exactly one hot-key thread.
    EXPECT_EQ(controller->operationState(), 0);
    EXPECT_EQ(controller->recordType(), 0);
    EXPECT_EQ(editor.inits, 1);
    EXPECT_EQ(fakeCloundInstance().count("init"), 1);
    ASSERT_EQ(hotkeyThreads.size(), 1);
    // Either state is accepted, because the thread may already have ended by the time of the
    // check.
    EXPECT_TRUE(hotkeyThreads[0]->isRunning() || hotkeyThreads[0]->isFinished());
    for (QWidget *w : { (QWidget *)d->m_pMainWidget, (QWidget *)d->m_pAreaEditWidget,
             (QWidget *)d->m_pAreaDisplayWidget, (QWidget *)d->m_pCameraWidget, (QWidget *)d->m_pVideoCtrlWidget,
             (QWidget *)d->m_pCountDownWidget, (QWidget *)d->m_pFileListWidget }) {
        // Each overlay is a top-level window with no parent, hidden until a state needs it.
        EXPECT_EQ(w->parent(), nullptr) << w->metaObject()->className();
        EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
    }
}

TEST_F(ControllerStateTest, PlaceMainWidgetCentresAtSeventyPercentOfTheHeight)
{
    // false only moves the window; true also shows it.
    controller->placeMainWidget(false);
    EXPECT_FALSE(d->m_pMainWidget->isVisible());
    // Centred horizontally. y is the screen height × 720 / 1080 in integer arithmetic, which is
    // 720 on a 1080-pixel-high screen.
    EXPECT_EQ(d->m_pMainWidget->x(), (screen().width() - d->m_pMainWidget->width()) / 2);
    EXPECT_EQ(d->m_pMainWidget->y(), screen().height() * 720 / 1080);
    controller->placeMainWidget(true);
    EXPECT_TRUE(d->m_pMainWidget->isVisible());
}

TEST_F(ControllerStateTest, FullRecordingRoadThroughTheStates)
{
    controller->placeMainWidget(true);
    d->m_pMainWidget->onFullScreenRecordSlected(true);
    // Choosing full screen sets bit 2 and frames the whole screen.
    EXPECT_EQ(controller->recordType(), 2);
    EXPECT_TRUE(d->m_pAreaDisplayWidget->isVisible());
    EXPECT_EQ(d->m_pAreaDisplayWidget->getArea(), screen());

    d->m_pMainWidget->onRecordBtnClicked();
    EXPECT_EQ(controller->operationState(), 1);
    // canOpenKSWK turns false when the count-down begins and back to true after the stop, which
    // blocks openFile in between.
    EXPECT_FALSE(qApp->property("canOpenKSWK").toBool());
    EXPECT_TRUE(d->m_pCountDownWidget->isVisible());
    EXPECT_FALSE(d->m_pMainWidget->isVisible());
    // During the count-down the frame lets input through and cannot be resized.
    EXPECT_TRUE(d->m_pAreaDisplayWidget->passThrough());
    EXPECT_FALSE(d->m_pAreaDisplayWidget->isResizable());
    EXPECT_TRUE(commander->starts.isEmpty()) << "nothing records during the count-down";

    const QDateTime before = QDateTime::currentDateTime();
    controller->onCountDownFinished();
    EXPECT_EQ(controller->operationState(), 3);
    EXPECT_FALSE(d->m_pCountDownWidget->isVisible());
    EXPECT_TRUE(d->m_pVideoCtrlWidget->isVisible());
    ASSERT_EQ(commander->starts.size(), 1);
    const FakeControllerCommander::Start start = commander->starts[0];
    EXPECT_EQ(start.type, 0);
    EXPECT_EQ(start.rect, screen());
    // Folder and file share one name, 8 digits, an underscore, then 9 digits. Parsed as
    // yyyyMMdd_hhmmsszzz, it must lie between about a second before the count-down ended and now.
    EXPECT_EQ(start.folder, start.name);
    EXPECT_TRUE(QRegularExpression("^\\d{8}_\\d{9}$").match(start.name).hasMatch()) << start.name.toStdString();
    const QDateTime named = QDateTime::fromString(start.name, "yyyyMMdd_hhmmsszzz");
    EXPECT_GE(named.msecsTo(QDateTime::currentDateTime()), 0);
    EXPECT_GE(before.msecsTo(named), -1000);
    EXPECT_EQ(start.microphones, d->m_pMainWidget->selectedAudioDevices());

    // The start hot key pauses, and again resumes.
    controller->onReceiveHotkey(0);
    controller->onReceiveHotkey(0);
    // The start key toggles: pause, then resume, with the state staying 3 throughout.
    EXPECT_EQ(commander->pauses, (QList<bool> { true, false }));
    EXPECT_EQ(controller->operationState(), 3);

    // Stop hot key: stop road, the player shows the new file.
    controller->onReceiveHotkey(1);
    EXPECT_EQ(controller->operationState(), 4);
    EXPECT_EQ(commander->stops, (QList<bool> { false }));
    EXPECT_GE(commander->previewStops, 1);
    EXPECT_TRUE(qApp->property("canOpenKSWK").toBool());
    EXPECT_FALSE(d->m_pVideoCtrlWidget->isVisible());
    EXPECT_FALSE(d->m_pAreaDisplayWidget->isVisible());
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->m_window.isVisible());
    // The id_record event takes its duration from the fake player (00:00:07) and its video type
    // from the record bits (2 gives fullscreen,).
    const QJsonObject record = lastEvent("id_record");
    EXPECT_EQ(record.value("duration").toString(), "00:00:07");
    EXPECT_EQ(record.value("video_type").toString(), "fullscreen,");
    EXPECT_TRUE(events().contains("id_click_recordsetting_start_pause"));
    EXPECT_TRUE(events().contains("id_click_recordsetting_stop"));

    // The player closes: idle again, sources cleared, main window back.
    player->m_window.hide();
    emit player->m_window.sigHidden();
    EXPECT_EQ(controller->operationState(), 0);
    EXPECT_EQ(controller->recordType(), 0);
    EXPECT_TRUE(d->m_pMainWidget->isVisible());
    EXPECT_FALSE(d->m_pMainWidget->isFullScreenChecked());
}

TEST_F(ControllerStateTest, StopWhileNotRecordingOnlyReportsAndRestoresTheEditingLook)
{
    d->m_pMainWidget->onFullScreenRecordSlected(true);
    d->m_pAreaDisplayWidget->setResizable(false);
    ASSERT_TRUE(d->m_pAreaDisplayWidget->passThrough());
    // In every state but 3, the stop key only logs the click and one id_record, leaves the state
    // and the commander untouched, and makes the frame editable again.
    for (int state : { 0, 1, 2, 4, 5, 6 }) {
        d->m_eOperationState = state;
        // actionBase moves on each pass, so events() sees only this pass's actions.
        actionBase = fakeCloundInstance().userActions().size();
        controller->onReceiveHotkey(1);
        EXPECT_EQ(controller->operationState(), state);
        EXPECT_EQ(events().value(0), "id_click_recordsetting_stop") << state;
        EXPECT_EQ(events().count("id_record"), 1) << state;
        EXPECT_TRUE(d->m_pAreaDisplayWidget->isResizable());
        EXPECT_FALSE(d->m_pAreaDisplayWidget->passThrough());
    }
    EXPECT_TRUE(commander->stops.isEmpty());
}

TEST_F(ControllerStateTest, RecordUsageNamesAreaCameraAndBothSounds)
{
    auto *mic = d->m_pMainWidget->findChild<QPushButton *>("microphone");
    auto *speaker = d->m_pMainWidget->findChild<QPushButton *>("audio");
    ASSERT_TRUE(mic && speaker);
    // Each button toggles, so it is clicked only when off. Both sounds end up on whatever the
    // saved settings were.
    if (!d->m_pMainWidget->isMicrophoneOn())
        mic->click();
    if (!d->m_pMainWidget->isSystemSoundOn())
        speaker->click();
    ASSERT_TRUE(d->m_pMainWidget->isMicrophoneOn());
    ASSERT_TRUE(d->m_pMainWidget->isSystemSoundOn());
    d->m_eRecordType = 5;
    // Outside recording onStopRecord only reports, so the bits can be set straight on d.
    controller->onStopRecord();
    QJsonObject record = lastEvent("id_record");
    EXPECT_EQ(record.value("video_type").toString(), "rect,camera,");
    // audio_type repeats the video text, then adds microphone and speaker for each sound that is
    // on. With bits 1 and the microphone off it is camera,speaker,.
    EXPECT_EQ(record.value("audio_type").toString(), "rect,camera,microphone,speaker,");
    EXPECT_EQ(record.value("duration").toString(), "00:00:07");

    mic->click();
    d->m_eRecordType = 1;
    controller->onStopRecord();
    record = lastEvent("id_record");
    EXPECT_EQ(record.value("audio_type").toString(), "camera,speaker,");
}

TEST_F(ControllerStateTest, AreaSelectionStatesAndTheChosenAreaKeptOnScreen)
{
    d->m_pMainWidget->onFullScreenRecordSlected(true);
    // Starting an area selection drops full screen, so the bits go from 2 to 4.
    controller->onShowAreaEditWidget(true);
    EXPECT_EQ(controller->operationState(), 2);
    EXPECT_EQ(controller->recordType(), 4) << "area clears full screen";
    EXPECT_TRUE(d->m_pAreaEditWidget->isVisible());
    EXPECT_FALSE(d->m_pAreaDisplayWidget->isVisible());

    struct Case
    {
        const char *what;
        QRect chosen;
        QRect expected;
    };
    const QSize camera = d->m_pCameraWidget->size();
    const QRect s = screen();
    const QSize half(s.width() / 2, s.height() / 2);
    // On a 1920x1080 screen the second case moves the 960x540 area to start at 960,540 and end at
    // 1917,1077, two pixels in from each edge. The third grows the 20x20 area to the camera
    // window's size, keeping its corner at 10,10.
    const Case cases[] = {
        { "inside", QRect(QPoint(100, 100), half), QRect(QPoint(100, 100), half) },
        // Moved back onto the screen; the frame keeps its 2 px border visible at the edge.
        { "past the right and bottom edges", QRect(QPoint(s.right() - 100, s.bottom() - 50), half),
            QRect(QPoint(s.right() + 1 - half.width(), s.bottom() + 1 - half.height()),
                QPoint(s.right() - 2, s.bottom() - 2)) },
        { "smaller than the camera window", QRect(10, 10, 20, 20), QRect(QPoint(10, 10), camera) },
    };
    for (const Case &c : cases) {
        // Each case starts from area selection, because choosing an area goes back to idle.
        d->m_eOperationState = 2;
        emit d->m_pAreaEditWidget->sigAreaSelected(c.chosen);
        EXPECT_EQ(controller->operationState(), 0) << c.what;
        EXPECT_EQ(d->m_pAreaDisplayWidget->getArea(), c.expected) << c.what;
        EXPECT_TRUE(d->m_pAreaDisplayWidget->isVisible());
        EXPECT_FALSE(d->m_pAreaEditWidget->isVisible());
        EXPECT_TRUE(d->m_pMainWidget->isVisible()) << "beside the area";
    }

    // Escape from a new selection: the area button is unchecked, idle.
    controller->onShowAreaEditWidget(true);
    // Leaving the selection without choosing clears the area bit.
    emit d->m_pAreaEditWidget->exitAreaEdit();
    EXPECT_EQ(controller->operationState(), 0);
    EXPECT_EQ(controller->recordType() & 4, 0);
}

TEST_F(ControllerStateTest, MediaListAndEditorStatesReturnToIdle)
{
    // For each of idle, recording and the player, the media list opens as state 5 and its return
    // button goes back to idle; each opening logs one id_click_medialist.
    for (int from : { 0, 3, 4 }) {
        d->m_eOperationState = from;
        controller->onOpenFolder();
        EXPECT_EQ(controller->operationState(), 5) << from;
        EXPECT_TRUE(d->m_pFileListWidget->isVisible());
        // The return button's slot is invoked by name through the meta-object system.
        QMetaObject::invokeMethod(d->m_pFileListWidget, "on_m_pbReturn_clicked");
        EXPECT_EQ(controller->operationState(), 0) << from;
    }
    EXPECT_EQ(events().count("id_click_medialist"), 3);

    controller->onOpenCuttingWindow();
    EXPECT_EQ(controller->operationState(), 6);
    EXPECT_TRUE(editor.window()->isVisible());
    // Opening the editor asks once whether it crashed.
    EXPECT_EQ(editor.crashChecks, 1);
    EXPECT_TRUE(events().contains("id_click_edit"));
    emit editor.sgnlClosed();
    EXPECT_EQ(controller->operationState(), 0);
    EXPECT_FALSE(editor.window()->isVisible());

    // Sources from the list: added unless a crashed project was restored.
    emit d->m_pFileListWidget->sgnlOpenEditWithSource({ "/a.mp4", "/b.mp4" });
    EXPECT_EQ(controller->operationState(), 6);
    EXPECT_EQ(editor.sources, (QStringList { "/a.mp4", "/b.mp4" }));
    editor.crashed = true;
    emit d->m_pFileListWidget->sgnlOpenEditWithSource({ "/c.mp4" });
    // Still two sources: /c.mp4 was not passed on while crashed is set.
    EXPECT_EQ(editor.sources.size(), 2);
}

TEST_F(ControllerStateTest, OpenFileOnlyWhenAllowedAndNotAlreadyOpening)
{
    qApp->setProperty("canOpenKSWK", false);
    controller->openFile("/tmp/x.kswk");
    EXPECT_TRUE(editor.projects.isEmpty());
    EXPECT_EQ(controller->operationState(), 0);

    qApp->setProperty("canOpenKSWK", QVariant());
    controller->openFile("/tmp/x.kswk");
    EXPECT_TRUE(editor.projects.isEmpty()) << "a missing property forbids too";

    qApp->setProperty("canOpenKSWK", true);
    // An editor already opening a project is not handed another.
    editor.opening = true;
    controller->openFile("/tmp/x.kswk");
    EXPECT_TRUE(editor.projects.isEmpty());

    editor.opening = false;
    controller->openFile("/tmp/x.kswk");
    // Only with the property true and no opening under way is the path handed over and the editor
    // state (6) entered.
    EXPECT_EQ(editor.projects, QStringList { "/tmp/x.kswk" });
    EXPECT_EQ(controller->operationState(), 6);

    // While recording the property is false: ignored.
    emit editor.sgnlClosed();
    recordFullScreen();
    controller->openFile("/tmp/y.kswk");
    EXPECT_EQ(editor.projects.size(), 1);
    EXPECT_EQ(controller->operationState(), 3);
}

TEST_F(ControllerStateTest, RestoreBringsBackWhatTheStateNeeds)
{
    // Idle with an area and the camera: frame, camera window and main window.
    d->m_eRecordType = 5;
    controller->onRestoreWindow();
    EXPECT_TRUE(d->m_pAreaDisplayWidget->isVisible());
    EXPECT_TRUE(d->m_pCameraWidget->isVisible());
    EXPECT_TRUE(d->m_pMainWidget->isVisible());

    d->m_pAreaDisplayWidget->hide();
    d->m_pCameraWidget->hide();
    d->m_pMainWidget->hide();
    // In the count-down and in area selection, restoring leaves the main window hidden.
    for (int state : { 1, 2 }) {
        d->m_eOperationState = state;
        controller->onRestoreWindow();
        EXPECT_FALSE(d->m_pMainWidget->isVisible()) << state;
    }

    d->m_eOperationState = 4;
    controller->onRestoreWindow();
    EXPECT_TRUE(player->m_window.isVisible());

    d->m_eOperationState = 5;
    controller->onRestoreWindow();
    EXPECT_TRUE(d->m_pFileListWidget->isVisible());

    d->m_eOperationState = 6;
    // Minimised and then hidden, so only the restore can make the editor window visible again.
    editor.window()->showMinimized();
    editor.window()->hide();
    controller->onRestoreWindow();
    EXPECT_TRUE(editor.window()->isVisible());
    EXPECT_FALSE(d->m_pMainWidget->isVisible());
}

TEST_F(ControllerStateTest, RestoreWhileRecordingShowsTheControlBar)
{
    recordFullScreen();
    // Left alone, the bar turns see-through; restoring brings it back.
    d->m_pVideoCtrlWidget->onNoOperationTimeOut();
    ASSERT_TRUE(d->m_pVideoCtrlWidget->isSeeThrough());
    controller->onRestoreWindow();
    EXPECT_FALSE(d->m_pVideoCtrlWidget->isSeeThrough());
    EXPECT_FALSE(d->m_pMainWidget->isVisible());
    // The show-panel hot key does the same, only while recording.
    d->m_pVideoCtrlWidget->onNoOperationTimeOut();
    // Outside recording (state 4 here) the show-panel key, id 2, leaves the bar see-through.
    d->m_eOperationState = 4;
    controller->onReceiveHotkey(2);
    EXPECT_TRUE(d->m_pVideoCtrlWidget->isSeeThrough());
    d->m_eOperationState = 3;
    controller->onReceiveHotkey(2);
    EXPECT_FALSE(d->m_pVideoCtrlWidget->isSeeThrough());
}

TEST_F(ControllerStateTest, CameraRetriesOnceAfterOneSecondThenShowsTheToast)
{
    // Both attempts fail, so the single retry fails too.
    commander->previewResults = { false, false };
    d->m_pMainWidget->onFullScreenRecordSlected(true);
    controller->onShowCameraWindow(true);
    EXPECT_EQ(commander->previewStarts, 1);
    // A failed start is followed at once by a stop, so the last two logged calls are that pair.
    EXPECT_EQ(
        commander->calls.mid(commander->calls.size() - 2), (QStringList { "startPreviewCamera", "stopPreviewCamera" }));
    ASSERT_EQ(delayed.size(), 1);
    EXPECT_EQ(delayed[0].ms, 1000);
    EXPECT_FALSE(delayed[0].hadContext) << "the retry runs without a context object";
    EXPECT_TRUE(controller->cameraRetryPending());

    // The queued retry fails again. That clears the camera bit (3 back to 2), unticks the camera
    // and shows a toast, then queues one more 1000 ms step that hides them.
    runDelayed();
    EXPECT_EQ(commander->previewStarts, 2);
    EXPECT_EQ(controller->recordType(), 2) << "camera bit cleared";
    EXPECT_FALSE(d->m_pMainWidget->isCameraChecked());
    bool toastShown = false;
    for (QWidget *w : QApplication::topLevelWidgets())
        toastShown |= qobject_cast<KsPromptToast *>(w) && w->isVisible();
    EXPECT_TRUE(toastShown);
    ASSERT_EQ(delayed.size(), 1) << "the toast and the camera window go after a second";
    EXPECT_EQ(delayed[0].ms, 1000);
    runDelayed();
    EXPECT_FALSE(d->m_pCameraWidget->isVisible());
    EXPECT_EQ(commander->previewStarts, 2) << "no third try";

    // A new request gets its own retry.
    commander->previewResults = { false, true };
    controller->onShowCameraWindow(true);
    runDelayed();
    EXPECT_EQ(commander->previewStarts, 4);
    EXPECT_EQ(controller->recordType(), 3);
    EXPECT_TRUE(d->m_pCameraWidget->isVisible());
}

TEST_F(ControllerStateTest, CameraAtTheScreenCornerOrInsideTheArea)
{
    controller->onShowCameraWindow(true);
    EXPECT_EQ(controller->recordType(), 1);
    ASSERT_TRUE(d->m_pCameraWidget->isVisible());
    const QSize camera = d->m_pCameraWidget->size();
    const QRect s = screen();
    // With no area the camera sits 50 px from the screen's right edge and 200 px from its bottom,
    // measured from the inclusive edges.
    EXPECT_EQ(d->m_pCameraWidget->pos(), QPoint(s.right() - 50 - camera.width(), s.bottom() - 200 - camera.height()));

    // Area with the camera: the camera goes to the area's lower right, and the two are linked.
    controller->onShowAreaEditWidget(true);
    const QRect area(20, 30, s.width() - 100, s.height() - 100);
    emit d->m_pAreaEditWidget->sigAreaSelected(area);
    EXPECT_EQ(controller->recordType(), 5);
    d->m_pCameraWidget->show();
    // Re-placing the camera after an area is chosen puts it at the area's lower right.
    controller->onSwitchMenuCameraId();
    // x = area right - camera width: one pixel inside the area's inclusive edge.
    EXPECT_EQ(d->m_pCameraWidget->geometry().bottomRight(), area.bottomRight() - QPoint(1, 1));
    const QRect inner(100, 100, 320, 180);
    // While they are linked, camera moves become the frame's inner region and the limit mode is 0.
    // Dropping the camera unlinks them and sets mode 1.
    emit d->m_pCameraWidget->sigGeoChanged(inner);
    EXPECT_EQ(d->m_pAreaDisplayWidget->innerRegion(), inner);
    EXPECT_EQ(d->m_pAreaDisplayWidget->limitMode(), 0);

    controller->onShowCameraWindow(false);
    EXPECT_EQ(controller->recordType(), 4);
    EXPECT_FALSE(d->m_pCameraWidget->isVisible());
    emit d->m_pCameraWidget->sigGeoChanged(QRect(10, 10, 320, 180));
    EXPECT_EQ(d->m_pAreaDisplayWidget->innerRegion(), inner) << "link removed";
    EXPECT_EQ(d->m_pAreaDisplayWidget->limitMode(), 1);
}

TEST_F(ControllerStateTest, CameraErrorDropsTheCameraWhenIdleAndStopsARecording)
{
    controller->onShowCameraWindow(true);
    ASSERT_EQ(controller->recordType(), 1);
    const int stopsBefore = commander->previewStops;
    // While idle, a camera error turns the camera off: bit cleared, window hidden, preview stopped
    // once.
    emit commander->sigCameraError();
    EXPECT_EQ(controller->recordType(), 0);
    EXPECT_FALSE(d->m_pCameraWidget->isVisible());
    EXPECT_EQ(commander->previewStops, stopsBefore + 1);
    EXPECT_EQ(controller->operationState(), 0);

    // The count-down, area selection, media list and editor states ignore the error.
    for (int state : { 1, 2, 5, 6 }) {
        d->m_eOperationState = state;
        emit commander->sigCameraError();
        EXPECT_EQ(controller->operationState(), state);
    }

    d->m_eOperationState = 0;
    recordFullScreen();
    ASSERT_EQ(controller->operationState(), 3);
    // During recording the error stops with discard false and moves to the player (4).
    emit commander->sigCameraError();
    EXPECT_EQ(controller->operationState(), 4);
    EXPECT_EQ(commander->stops, QList<bool> { false }) << "the recorded file is kept";
}

TEST_F(ControllerStateTest, ExitQuestionOnlyTheExitAnswerDiscards)
{
    struct Case
    {
        int answer;
        bool exits;
    };
    // 0 Esc, 1 "ID_OK", 2 "ID_CANCEL", 4 the close button.
    const Case cases[] = { { 0, false }, { 2, false }, { 4, false }, { 1, true } };
    // One recording is asked about four times, so questions ends at 4; only the last answer (1)
    // exits.
    recordFullScreen();
    for (const Case &c : cases) {
        commander->pauses.clear();
        exitAnswer = c.answer;
        controller->onExitWindow();
        if (c.exits) {
            // Exiting pauses first, then stops with discard true, quits and uninitialises the
            // editor.
            EXPECT_EQ(commander->pauses, QList<bool> { true });
            EXPECT_EQ(commander->stops, QList<bool> { true });
            EXPECT_EQ(quits, 1);
            EXPECT_EQ(editor.unInits, 1);
            EXPECT_TRUE(events().contains("app_exit"));
        } else {
            // A declined exit pauses while asking and resumes afterwards, so the recording carries
            // on.
            EXPECT_EQ(commander->pauses, (QList<bool> { true, false })) << c.answer;
            EXPECT_TRUE(commander->stops.isEmpty()) << c.answer;
            EXPECT_EQ(quits, 0) << c.answer;
            EXPECT_TRUE(commander->recording);
        }
    }
    EXPECT_EQ(questions, 4);
}

TEST_F(ControllerStateTest, ExitWithoutRecordingAsksOnlyTheEditor)
{
    // Without a recording nobody is asked. Only the editor's checkExit can block the exit, and an
    // allowed exit still stops with discard true.
    editor.exitAllowed = false;
    controller->onExitWindow();
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(commander->stops.isEmpty());

    editor.exitAllowed = true;
    controller->onExitWindow();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(commander->stops, QList<bool> { true });
}

TEST_F(ControllerStateTest, CloseByCloseType)
{
    KsTavoSettingsData *settings = KsTavoSettingsData::instance();
    const int saved = settings->closeType;
    controller->placeMainWidget(true);
    // closeType 1 hides the windows without quitting; 0 quits.
    settings->closeType = 1;
    controller->onCloseWindow();
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(d->m_pMainWidget->isVisible());
    // The tray brings back the idle windows.
    controller->onRestoreWindow();
    EXPECT_TRUE(d->m_pMainWidget->isVisible());

    settings->closeType = 0;
    controller->onCloseWindow();
    EXPECT_EQ(quits, 1);
    // Put back because the settings instance outlives the fixture.
    settings->closeType = saved;
}

TEST_F(ControllerStateTest, SettingsChangeReplacesTheHotKeyThread)
{
    ASSERT_EQ(hotkeyThreads.size(), 1);
    QPointer<KsZebHotkeyThread> first = hotkeyThreads[0];
    // A settings change makes a new thread from the current hotkeys and tells the commander once
    // to update its settings.
    controller->onSettingChanged();
    ASSERT_EQ(hotkeyThreads.size(), 2);
    ASSERT_TRUE(first) << "the finished thread stays a child until the controller ends";
    EXPECT_TRUE(first->isFinished());
    EXPECT_EQ(first->parent(), controller.get());
    EXPECT_TRUE(hotkeyThreads[1]->isRunning() || hotkeyThreads[1]->isFinished());
    EXPECT_EQ(commander->settingsUpdates, 1);

    // The finished thread is the controller's child, so destroying the controller deletes it too.
    controller.reset();
    EXPECT_TRUE(first.isNull());
}

TEST_F(ControllerStateTest, MinimiseHidesOverlaysOnlyWhenIdle)
{
    controller->onShowCameraWindow(true);
    ASSERT_TRUE(d->m_pCameraWidget->isVisible());
    // Outside idle, minimising the other windows leaves the camera window alone; an idle minimise
    // hides it.
    d->m_eOperationState = 5;
    controller->onMiniWindowExceptSelf();
    EXPECT_TRUE(d->m_pCameraWidget->isVisible());
    d->m_eOperationState = 0;
    controller->onMinimizeWindow();
    EXPECT_FALSE(d->m_pCameraWidget->isVisible());
}

TEST_F(ControllerStateTest, StartWithoutASourceOrOutsideIdleAndRecordingDoesNothing)
{
    // With no source bits set, start does nothing and openFile stays allowed.
    controller->onStartRecord();
    EXPECT_EQ(controller->operationState(), 0);
    EXPECT_TRUE(qApp->property("canOpenKSWK").toBool());
    EXPECT_FALSE(d->m_pCountDownWidget->isVisible());

    // The start hot key in the media list, the editor, the player or the area selection.
    d->m_pMainWidget->onFullScreenRecordSlected(true);
    // Only idle and recording react to the start key; in these states it neither starts, pauses
    // nor blocks openFile.
    for (int state : { 1, 2, 4, 5, 6 }) {
        d->m_eOperationState = state;
        controller->onReceiveHotkey(0);
        EXPECT_EQ(controller->operationState(), state);
        EXPECT_TRUE(qApp->property("canOpenKSWK").toBool()) << state;
        EXPECT_TRUE(commander->pauses.isEmpty());
        EXPECT_TRUE(commander->starts.isEmpty());
    }
}

TEST_F(ControllerStateTest, ControlBarBesideTheCameraWhenRecordingOnlyTheCamera)
{
    // Camera alone gives commander type 2, and the bar is placed by placeBeside against the camera
    // window with 50-pixel margins.
    controller->onShowCameraWindow(true);
    d->m_pMainWidget->setCameraChecked(true);
    controller->onStartRecord();
    EXPECT_EQ(controller->operationState(), 1);
    controller->onCountDownFinished();
    ASSERT_EQ(commander->starts.size(), 1);
    EXPECT_EQ(commander->starts[0].type, 2);
    const QRect camera = d->m_pCameraWidget->geometry();
    const QPoint expected = S::placeBeside(screen(), camera, d->m_pVideoCtrlWidget->size(), 50, 50);
    EXPECT_EQ(d->m_pVideoCtrlWidget->pos(), expected);
    EXPECT_TRUE(d->m_pVideoCtrlWidget->isVisible());
}
