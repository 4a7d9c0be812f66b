/*
 * Tests how the main window's camera tool, camera list button and camera menu react to the
 * commander's camera list. Each test fills the fake commander's cameras and builds the window with
 * make(). It then drives clicks, menu choices or sigDeviceChanged. Finally it reads back the
 * selections and preview counters the fake recorded, and spies on the window's signals.
 */
#include "MainWidgetFixture.h"

#include "KsToolButton.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

using CameraListTest = MainWidgetFixture;

namespace {

// Builds a parentless action that carries only a device path as its data, which is all
// onMenuTriggered is fed here; callers hold it in a unique_ptr.
QAction *choice(const QString &path)
{
    auto *action = new QAction;
    action->setData(path);
    return action;
}

} // namespace

TEST_F(CameraListTest, CameraButtonAndListButtonFollowTheNumberOfCameras)
{
    struct Case
    {
        int cameras;
        bool enabled;
        bool listVisible;
    };
    // With 0 cameras the tool is disabled with a grey (#555555) label, 1 camera enables it with a
    // light label, and only 2 or more show the list button.
    for (const Case &c : { Case { 0, false, false }, Case { 1, true, false }, Case { 2, true, true } }) {
        // The commander outlives each round, so the list is emptied before refilling, and make()
        // rebuilds the window from it.
        commander.cameras.clear();
        for (int i = 0; i < c.cameras; ++i)
            commander.cameras << camera(QString("Cam %1").arg(i), QString("/dev/video%1").arg(i), i);
        make();
        // The camera QPushButton sits inside a KsToolButton, which owns the enabled state and the
        // caption label checked below.
        auto *tool = qobject_cast<KsToolButton *>(button("camera")->parentWidget());
        EXPECT_EQ(tool->isEnabled(), c.enabled) << c.cameras;
        EXPECT_TRUE(tool->label()->styleSheet().contains(c.enabled ? "#cccccc" : "#555555")) << c.cameras;
        EXPECT_EQ(!button("main_list_btn")->isHidden(), c.listVisible) << c.cameras;
    }
}

TEST_F(CameraListTest, CurrentCameraSurvivesRefreshesWhileItsPathIsListed)
{
    commander.cameras = { camera("A", "/dev/video0", 0), camera("B", "/dev/video1", 1) };
    make();
    QSignalSpy changed(window.get(), &KsZebMainWidget::sigCurCameraIdChanged);
    QSignalSpy occupied(window.get(), &KsZebMainWidget::sigToShowOccupied);

    // Camera not shown: the choice only reaches the commander.
    std::unique_ptr<QAction> chooseB(choice("/dev/video1"));
    // No camera is shown yet, so the choice only reaches selectCamera: no preview is stopped or
    // started and neither signal fires.
    window->onMenuTriggered(chooseB.get());
    ASSERT_EQ(commander.selectedCameras.size(), 1);
    EXPECT_EQ(commander.selectedCameras.last().name, QString("B"));
    EXPECT_EQ(commander.previewStops + commander.previewStarts_, 0);
    EXPECT_EQ(changed.count() + occupied.count(), 0);

    // Replaces the list, lets the window reread it through sigDeviceChanged, and reads the current
    // entry back from the last selectCamera call. The parent is re-enabled between the clicks
    // because the tool stays disabled when the list is empty, and a disabled parent would swallow
    // the second click.
    auto currentAfterChange = [&](const QVector<KsCameraEntry> &list) {
        commander.cameras = list;
        emit window->sigDeviceChanged();
        button("camera")->click(); // hands the current entry to the commander
        button("camera")->parentWidget()->setEnabled(true);
        button("camera")->click();
        return commander.selectedCameras.last();
    };
    // B moved and got a new index: still current, with its old name and index.
    KsCameraEntry current
        = currentAfterChange({ camera("C", "/dev/video2", 0), camera("B renamed", "/dev/video1", 1) });
    EXPECT_EQ(current.devicePath, QString("/dev/video1"));
    EXPECT_EQ(current.name, QString("B"));
    EXPECT_EQ(current.index, 1);

    // B's path is gone, so the only remaining camera, C, becomes current.
    current = currentAfterChange({ camera("C", "/dev/video2", 0) });
    EXPECT_EQ(current.devicePath, QString("/dev/video2"));

    // Plugging B back does not make it current again.
    current = currentAfterChange({ camera("C", "/dev/video2", 0), camera("B", "/dev/video1", 1) });
    EXPECT_EQ(current.devicePath, QString("/dev/video2"));

    // With no cameras the current entry is empty, with index -1.
    current = currentAfterChange({});
    EXPECT_TRUE(current.devicePath.isEmpty());
    EXPECT_EQ(current.index, -1);
}

TEST_F(CameraListTest, SwitchingAShownCameraRestartsThePreview)
{
    struct Case
    {
        bool starts;
        int changed;
        int occupied;
    };
    // A preview that starts gives one sigCurCameraIdChanged; a failing start gives instead one
    // sigToShowOccupied carrying the translated ID_OPEN_CAMERA_ERROR text. Either way the preview
    // is stopped and restarted once, and the camera stays checked.
    for (const Case &c : { Case { true, 1, 0 }, Case { false, 0, 1 } }) {
        commander.cameras = { camera("A", "/dev/video0", 0), camera("B", "/dev/video1", 1) };
        commander.previewStarts = c.starts;
        // The counters persist across rounds and are reset here so each case counts only its own
        // calls.
        commander.previewStops = commander.previewStarts_ = 0;
        make();
        button("camera")->click();
        window->setCameraEnabled(true);
        // The spies are made after the camera is switched on so they count only the switch to B.
        QSignalSpy changed(window.get(), &KsZebMainWidget::sigCurCameraIdChanged);
        QSignalSpy occupied(window.get(), &KsZebMainWidget::sigToShowOccupied);
        std::unique_ptr<QAction> chooseB(choice("/dev/video1"));
        window->onMenuTriggered(chooseB.get());
        EXPECT_EQ(commander.previewStops, 1);
        EXPECT_EQ(commander.previewStarts_, 1);
        EXPECT_EQ(commander.selectedCameras.last().devicePath, QString("/dev/video1"));
        EXPECT_EQ(changed.count(), c.changed);
        ASSERT_EQ(occupied.count(), c.occupied);
        if (c.occupied)
            EXPECT_EQ(occupied.at(0).at(0).toString(), QObject::tr("ID_OPEN_CAMERA_ERROR"));
        EXPECT_TRUE(window->isCameraChecked());
    }
}

TEST_F(CameraListTest, ChoosingACameraThatLeftTheListChangesNothing)
{
    commander.cameras = { camera("A", "/dev/video0", 0), camera("B", "/dev/video1", 1) };
    make();
    button("camera")->click();
    // The camera click has already recorded selections, so the count after it is the baseline.
    const int selections = commander.selectedCameras.size();
    std::unique_ptr<QAction> gone(choice("/dev/video9"));
    window->onMenuTriggered(gone.get());
    EXPECT_EQ(commander.selectedCameras.size(), selections);
    EXPECT_EQ(commander.previewStops, 0);
}

TEST_F(CameraListTest, MenuListsCamerasSendsItsEventAndClosesOnAnyDeviceChange)
{
    commander.cameras = { camera("A", "/dev/video0", 0), camera("B", "/dev/video1", 1) };
    make();
    window->show();
    QStringList listed;
    QString checked;
    bool closedByChange = false;
    // The timers are parented to this local object, so they die with the test instead of firing
    // into freed locals.
    QObject scope; // the timers end with the test
    // The checks after the click rely on it returning only once the menu has closed, so this
    // zero-delay timer runs inside the menu's event loop. It records each entry as tip=path plus
    // the checked path, then fires a device change.
    QTimer::singleShot(0, &scope, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction *a : menu->actions()) {
            listed << a->toolTip() + "=" + a->data().toString();
            if (a->isChecked())
                checked = a->data().toString();
        }
        emit window->sigDeviceChanged();
        closedByChange = !menu->isVisible();
    });
    // After five seconds this closes any popup still open, so a menu that a failing change leaves
    // open cannot hang the test.
    QTimer::singleShot(5000, &scope, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    button("main_list_btn")->click();
    EXPECT_EQ(listed, (QStringList { "A=/dev/video0", "B=/dev/video1" }));
    EXPECT_EQ(checked, QString("/dev/video0"));
    EXPECT_TRUE(closedByChange);
    // Opening the list and closing it through a device change record exactly one event.
    EXPECT_EQ(events(), QStringList { "id_click_camera_list" });
}
