/*
 * Drives the main recorder window through button clicks, key presses, window events and fake
 * controller signals, and checks the signals, usage events, styles and app properties that result.
 * Each test calls make() for a new window, often once per table case, so no state carries between
 * cases. Modal dialogs and popup menus block inside their own event loop. Those tests arm a
 * zero-delay timer that reads and closes them, plus a five-second timer that closes anything still
 * open.
 */
#include "MainWidgetFixture.h"

#include "KsToolButton.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextCodec>
#include <QTimer>

#include "TavoPaths.h"

namespace {

// Which pictures a style sheet names, by suffix.
QStringList suffixes(const QString &style)
{
    QStringList found;
    for (const char *s : { "_link.png", "_hover.png", "_active.png", "_disable.png" })
        if (style.contains(QLatin1String(s)))
            found << QLatin1String(s);
    return found;
}

} // namespace

using MainWidgetTest = MainWidgetFixture;

// Clicking record with no source chosen does not start a recording. It still sends its usage event
// and shows a hint for 3000 ms.
TEST_F(MainWidgetTest, RecordButtonStartsUnavailableAndANoSourceClickRemindsForThreeSeconds)
{
    make();
    QPushButton *record = button("record_btn");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(suffixes(record->styleSheet()), QStringList { "_disable.png" });

    auto *remind = window->findChild<QLabel *>("remindLabel");
    auto *timer = window->findChild<QTimer *>("remindTimer");
    ASSERT_NE(remind, nullptr);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(remind->isHidden());

    QSignalSpy start(window.get(), &KsZebMainWidget::sigToStartRecord);
    record->click();
    EXPECT_EQ(start.count(), 0);
    EXPECT_FALSE(remind->isHidden());
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 3000);
    EXPECT_EQ(events(), QStringList { "id_click_record" });

    // Emits the timer's timeout directly, so the hint's expiry is tested without waiting three
    // seconds.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_TRUE(remind->isHidden());
    EXPECT_FALSE(timer->isActive());

    // Choosing a source hides a hint still showing and lets the next click start.
    record->click();
    // The record click just before this one shows the hint again, so this checks that choosing a
    // source hides it and stops its timer.
    button("full_screen")->click();
    EXPECT_TRUE(remind->isHidden());
    EXPECT_FALSE(timer->isActive());
    record->click();
    EXPECT_EQ(start.count(), 1);
}

TEST_F(MainWidgetTest, RecordButtonFollowsTheCheckedSources)
{
    struct Case
    {
        const char *name;
        QStringList clicks;
        bool available;
    };
    // A second click on a checked source unchecks it, and area and full screen replace each other.
    // For example, "full screen then area then area" ends with nothing checked, so recording is
    // unavailable.
    const Case cases[] = {
        { "nothing", {}, false },
        { "full screen", { "full_screen" }, true },
        { "area", { "area" }, true },
        { "full screen twice", { "full_screen", "full_screen" }, false },
        { "area then full screen", { "area", "full_screen" }, true },
        { "full screen then area then area", { "full_screen", "area", "area" }, false },
    };
    for (const Case &c : cases) {
        make();
        for (const QString &name : c.clicks)
            button(name.toLatin1().constData())->click();
        const QString style = button("record_btn")->styleSheet();
        auto *recordTool = qobject_cast<KsToolButton *>(button("record_btn")->parentWidget());
        ASSERT_NE(recordTool, nullptr);
        // The label colour and the button's pictures must agree on availability, and only an
        // available button emits the start signal.
        EXPECT_TRUE(recordTool->label()->styleSheet().contains(c.available ? "#cccccc" : "#555555")) << c.name;
        // When recording is available, the button uses the active picture and not the link one.
        // When it is not, it shows only the disabled picture.
        EXPECT_EQ(!style.contains("_link.png") && style.contains("_active.png"), c.available) << c.name;
        EXPECT_EQ(suffixes(style) == QStringList { "_disable.png" }, !c.available) << c.name;
        QSignalSpy start(window.get(), &KsZebMainWidget::sigToStartRecord);
        button("record_btn")->click();
        EXPECT_EQ(start.count(), c.available ? 1 : 0) << c.name;
    }
}

TEST_F(MainWidgetTest, CameraKeepsTheRecordButtonUntilTheControllerAnswers)
{
    make();
    // The camera button sits inside a KsToolButton, and disabling that tool is how the window
    // blocks clicks while the camera opens.
    auto *cameraTool = qobject_cast<KsToolButton *>(button("camera")->parentWidget());
    ASSERT_NE(cameraTool, nullptr);
    QSignalSpy shown(window.get(), &KsZebMainWidget::sigToShowCameraWindow);
    button("camera")->click();
    ASSERT_EQ(shown.count(), 1);
    EXPECT_TRUE(shown.at(0).at(0).toBool());
    EXPECT_FALSE(cameraTool->isEnabled());
    EXPECT_EQ(suffixes(button("record_btn")->styleSheet()), QStringList { "_disable.png" });
    // The commander receives the one camera set up in SetUp.
    ASSERT_EQ(commander.selectedCameras.size(), 1);
    EXPECT_EQ(commander.selectedCameras[0].devicePath, QString("/dev/video0"));

    // The controller reports the camera open.
    window->setCameraEnabled(true);
    window->updateRecordButton(true);
    QSignalSpy start(window.get(), &KsZebMainWidget::sigToStartRecord);
    button("record_btn")->click();
    EXPECT_EQ(start.count(), 1);

    // Unchecking gives the button back and takes the record button's availability away.
    button("camera")->click();
    EXPECT_TRUE(cameraTool->isEnabled());
    EXPECT_FALSE(window->isCameraChecked());
    EXPECT_EQ(suffixes(button("record_btn")->styleSheet()), QStringList { "_disable.png" });
}

TEST_F(MainWidgetTest, FullScreenAndAreaAreExclusiveWithoutAFalseSignal)
{
    struct Case
    {
        const char *first;
        const char *second;
    };
    // Both orders are run to show that switching sources sends no false signal for the one being
    // replaced.
    for (const Case &c : { Case { "full_screen", "area" }, Case { "area", "full_screen" } }) {
        make();
        QSignalSpy full(window.get(), &KsZebMainWidget::sigToShowFullScreenWidget);
        QSignalSpy area(window.get(), &KsZebMainWidget::sigToShowAreaEditWidget);
        button(c.first)->click();
        button(c.second)->click();
        EXPECT_EQ(full.count(), 1) << c.first;
        EXPECT_EQ(area.count(), 1) << c.first;
        EXPECT_TRUE(full.at(0).at(0).toBool());
        EXPECT_TRUE(area.at(0).at(0).toBool());
        EXPECT_FALSE(button(c.first)->isChecked()) << c.first;
        EXPECT_TRUE(button(c.second)->isChecked()) << c.first;
        EXPECT_EQ(window->isFullScreenChecked(), QLatin1String(c.second) == "full_screen");

        // A second click on the checked one unchecks it with a false signal.
        button(c.second)->click();
        // Picks the spy of the source that stayed checked, which now sees its second emission.
        QSignalSpy &second = QLatin1String(c.second) == "full_screen" ? full : area;
        ASSERT_EQ(second.count(), 2);
        EXPECT_FALSE(second.at(1).at(0).toBool());
    }
}

TEST_F(MainWidgetTest, OneEscapeUnchecksFullScreenAreaAndCameraInOrder)
{
    struct Case
    {
        const char *screenSource;
        const char *screenSignal;
        const char *screenEvent;
    };
    // Each screen source is paired with the spy name its signal logs and the usage event its
    // unchecking sends.
    const Case cases[]
        = { { "full_screen", "full", "id_click_record_fullscreen" }, { "area", "area", "id_click_record_rect" } };
    for (const Case &c : cases) {
        make();
        QStringList order;
        QObject::connect(window.get(), &KsZebMainWidget::sigToShowFullScreenWidget,
            [&](bool on) { order << QString("full %1").arg(on); });
        QObject::connect(window.get(), &KsZebMainWidget::sigToShowAreaEditWidget,
            [&](bool on) { order << QString("area %1").arg(on); });
        QObject::connect(window.get(), &KsZebMainWidget::sigToShowCameraWindow,
            [&](bool on) { order << QString("camera %1").arg(on); });
        button(c.screenSource)->click();
        button("camera")->click();
        window->setCameraEnabled(true); // the controller opened the camera
        // Only the effects of the Escape key are recorded: the signals in order and the events
        // after this count.
        order.clear();
        const int before = events().size();

        // The key press reaches the window only once it is shown and active.
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_Escape);

        // One Escape unchecks the screen source first and the camera second, each with a false
        // signal and its usage event. It also re-enables the camera tool.
        EXPECT_EQ(order, (QStringList { QString("%1 0").arg(c.screenSignal), "camera 0" })) << c.screenSource;
        EXPECT_EQ(events().mid(before), (QStringList { c.screenEvent, "id_click_record_camera" })) << c.screenSource;
        EXPECT_FALSE(button(c.screenSource)->isChecked());
        EXPECT_FALSE(window->isCameraChecked());
        EXPECT_TRUE(button("camera")->parentWidget()->isEnabled());
        window->hide();
    }
}

TEST_F(MainWidgetTest, EachClickSendsOneUsageEventWithAnEmptyObject)
{
    struct Case
    {
        const char *button;
        const char *event; // null: the click sends none
    };
    // A null event marks a button whose click must send no usage event at all.
    const Case cases[] = {
        { "full_screen", "id_click_record_fullscreen" },
        { "area", "id_click_record_rect" },
        { "camera", "id_click_record_camera" },
        { "record_btn", "id_click_record" },
        { "main_min_btn", "id_click_min" },
        { "main_close_btn", "id_click_close" },
        { "microphone", "id_click_microphone" },
        { "audio", "id_click_syssound" },
        { "video_edit", nullptr },
        { "main_file_btn", nullptr },
    };
    for (const Case &c : cases) {
        make();
        const int before = fakeCloundInstance().userActions().size();
        button(c.button)->click();
        const auto actions = fakeCloundInstance().userActions().mid(before);
        if (!c.event) {
            EXPECT_TRUE(actions.isEmpty()) << c.button;
            continue;
        }
        ASSERT_EQ(actions.size(), 1) << c.button;
        EXPECT_EQ(actions[0].first, QString(c.event)) << c.button;
        // The second member is the object sent with the event, and it must be empty.
        EXPECT_TRUE(actions[0].second.isEmpty()) << c.button;
    }
}

TEST_F(MainWidgetTest, TitleAndEditButtonsOnlySignal)
{
    make();
    QSignalSpy folder(window.get(), &KsZebMainWidget::sigToOpenFolder);
    QSignalSpy edit(window.get(), &KsZebMainWidget::sigOpenCuttingWindow);
    QSignalSpy mini(window.get(), &KsZebMainWidget::sigToMiniWindow);
    QSignalSpy close(window.get(), &KsZebMainWidget::sigToCloseWindow);
    window->show();
    button("main_file_btn")->click();
    button("video_edit")->click();
    button("main_min_btn")->click();
    button("main_close_btn")->click();
    EXPECT_EQ(folder.count(), 1);
    EXPECT_EQ(edit.count(), 1);
    EXPECT_EQ(mini.count(), 1);
    EXPECT_EQ(close.count(), 1);
    // The controller decides; the window stays as it is.
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWidgetTest, HidingAndRestoringAreSignalled)
{
    make();
    QSignalSpy hidden(window.get(), &KsZebMainWidget::sigToMiniWindowExceptSelf);
    QSignalSpy restored(window.get(), &KsZebMainWidget::sigToRestoreWindow);
    window->show();
    window->hide();
    EXPECT_EQ(hidden.count(), 1);
    // The event carries the window's old state: restoring is signalled only when the window leaves
    // the minimized state, so the second event adds nothing.
    QWindowStateChangeEvent fromMinimized(Qt::WindowMinimized);
    QApplication::sendEvent(window.get(), &fromMinimized);
    QWindowStateChangeEvent fromNormal(Qt::WindowNoState);
    QApplication::sendEvent(window.get(), &fromNormal);
    EXPECT_EQ(restored.count(), 1);
}

TEST_F(MainWidgetTest, InteractiveBoardDropsHoverRulesOfToolButtonsOnly)
{
    // With the board flag off, every button keeps its hover rules. With it on, only the five tool
    // buttons lose them, and the title-bar buttons keep theirs.
    for (bool board : { false, true }) {
        qApp->setProperty("ID_IS_RUNSCREEN", board);
        make();
        // These two calls restyle the buttons, so the check also covers style sheets rebuilt after
        // construction.
        button("full_screen")->click(); // restyled checked
        window->updateRecordButton(true); // restyled available
        for (const char *name : { "video_edit", "full_screen", "area", "camera", "record_btn" })
            EXPECT_EQ(button(name)->styleSheet().contains(":hover"), !board) << name << board;
        for (const char *name : { "main_file_btn", "main_menu_btn", "main_min_btn", "main_close_btn", "main_list_btn" })
            EXPECT_TRUE(button(name)->styleSheet().contains(":hover")) << name << board;
    }
}

TEST_F(MainWidgetTest, OpeningTheLoginWindowClaimsNoLogin)
{
    make();
    // Asking for the login window only counts a request on the commander. The login flag changes
    // only when a result arrives.
    window->onLogin(); // what the login button's click asks for while logged out
    EXPECT_EQ(commander.loginShown, 1);
    EXPECT_FALSE(qApp->property("ID_USER_LOGIN").toBool());

    // Only a login result says who is logged in.
    emit commander.sigUserLoginResult(true, "Teacher", QString());
    EXPECT_TRUE(qApp->property("ID_USER_LOGIN").toBool());
    window->onLogout();
    EXPECT_EQ(commander.logouts, 1);
    EXPECT_FALSE(qApp->property("ID_USER_LOGIN").toBool());
}

TEST_F(MainWidgetTest, ClosingThroughTheSystemStoresTheGuideFlagAndQuitsWithZero)
{
    make();
    // The guide flag is set to true here, so the close must actively store false.
    qApp->setProperty("ID_RECT_GUIDE_VISIBLE", true);
    window->show();
    window->showRecGuide(false);
    int code = -1;
    // The close is queued until exec() has started, so the quit it causes ends this loop.
    QTimer::singleShot(0, window.get(), [this] { window->close(); });
    // Guards the test against a window that never ends the loop.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(42); });
    // If the window never quits the loop, the test ends after 20 s with exit code 42, which fails
    // the check on 0.
    guard.start(20000);
    code = QCoreApplication::exec();
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(qApp->property("ID_RECT_GUIDE_VISIBLE").toBool());
    // The flag must stay a bool, not become a string read back from the file.
    EXPECT_EQ(qApp->property("ID_RECT_GUIDE_VISIBLE").type(), QVariant::Bool);

    QSettings file(TavoPaths::settingsFile(), QSettings::IniFormat);
    // The settings file is read back as GBK INI, and the guide flag is expected under
    // Setting/RectGuideVisible.
    file.setIniCodec("GBK");
    EXPECT_EQ(file.value("Setting/RectGuideVisible").toString(), QString("false"));
}

TEST_F(MainWidgetTest, CloseButtonOnlyAsksTheController)
{
    make();
    qApp->setProperty("ID_RECT_GUIDE_VISIBLE", true);
    QSignalSpy close(window.get(), &KsZebMainWidget::sigToCloseWindow);
    button("main_close_btn")->click();
    EXPECT_EQ(close.count(), 1);
    EXPECT_TRUE(qApp->property("ID_RECT_GUIDE_VISIBLE").toBool());
    // The settings folder is a fresh temporary one, so the file not existing proves that the close
    // button wrote nothing.
    EXPECT_FALSE(QFile::exists(TavoPaths::settingsFile()));
}

TEST_F(MainWidgetTest, FeedbackResultIsShownInATipDialog)
{
    struct Case
    {
        bool ok;
        const char *text;
    };
    for (const Case &c : { Case { true, "ID_FEEDBACK_OK" }, Case { false, "ID_FEEDBACK_FAIL" } }) {
        make();
        QStringList texts;
        QObject scope; // the timers end with the case
        // Emitting the result opens a modal dialog that blocks inside its own loop. This timer
        // runs inside that loop, collects the label texts and closes the dialog, which lets the
        // emit return.
        QTimer::singleShot(0, &scope, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            for (QLabel *label : dialog->findChildren<QLabel *>())
                texts << label->text();
            dialog->close();
        });
        // The later timer closes a dialog still open, so a failure cannot hang the test.
        QTimer::singleShot(5000, &scope, [] {
            if (QWidget *dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        emit fakeCloundInstance().sgnlSubmitResult(c.ok);
        EXPECT_TRUE(texts.contains(c.text)) << texts.join('|').toStdString();
    }
}

TEST_F(MainWidgetTest, HelpMenuOffersItsFourCommands)
{
    // Scale 2 doubles the menu's geometry, and the expected size of 136 by 180 is checked at that
    // scale.
    make(2.0);
    window->show();
    QStringList entries;
    QSize size;
    QObject scope; // the timers end with the test
    QTimer::singleShot(0, &scope, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction *action : menu->actions())
            entries << action->text();
        size = menu->size();
        menu->close();
    });
    QTimer::singleShot(5000, &scope, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    // The menu blocks while open, so the zero-delay timer reads its entries and size and then
    // closes it.
    button("main_menu_btn")->click();
    EXPECT_EQ(entries, (QStringList { "ID_SETTINGS", "ID_ABOUT", "ID_FEEDBACK", "ID_RECT_GUIDE" }));
    EXPECT_EQ(size, QSize(136, 180));
}
