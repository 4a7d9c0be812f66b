/*
 * Drives the recorder settings dialog through its widgets and checks three things: what OK writes
 * to the settings file, which usage events reach the fake cloud, and how the shortcut rows, the
 * time field and the pointer controls enable, clamp or refuse input. Each Page test starts from an
 * empty stored group. PageSaving rows instead store their own lines before the dialog opens.
 * Shortcut rows are addressed by index: 0 is start/pause, 1 is stop and 2 is show window, with the
 * defaults Ctrl+F8, Ctrl+F9 and Ctrl+F11 that the tests assert.
 */
#include "KsZebCustomHSlider.h"
#include "SettingsFixture.h"
#include "SettingsInnerWidget.h"

#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <functional>

namespace {

using Page = SettingsFixture;

// Only row 1's key list changes while its modifier stays Ctrl, giving Ctrl+F12. That value appears
// in the file, on the application property and in the settings record, and row 0 keeps its
// default.
TEST_F(Page, StopShortcutChangedToCtrlF12IsSavedAndPublished)
{
    choose(keyList(1), "F12");
    pressOk();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(stored("eShortCutType_Stop").toString(), "Ctrl+F12");
    EXPECT_EQ(qApp->property("stopShortCut").toString(), "Ctrl+F12");
    EXPECT_EQ(stored("eShortCutType_Start_Pause").toString(), "Ctrl+F8");
    EXPECT_EQ(settings()->shortcuts.value(1), QKeySequence("Ctrl+F12"));
}

// F1, F4 and F10 are not offered. The modifier list stores -1 as the data of the empty choice,
// followed by the Ctrl, Shift and Alt flags.
TEST_F(Page, ShortcutRowsOfferOneModifierAndTheFreeFunctionKeys)
{
    QStringList keys;
    for (int i = 0; i < keyList(0)->count(); ++i)
        keys << keyList(0)->itemText(i);
    EXPECT_EQ(keys, QStringList({ "F2", "F3", "F5", "F6", "F7", "F8", "F9", "F11", "F12" }));
    QList<int> modifiers;
    for (int i = 0; i < modifierList(0)->count(); ++i)
        modifiers << modifierList(0)->itemData(i).toInt();
    EXPECT_EQ(modifiers, QList<int>({ -1, int(Qt::ControlModifier), int(Qt::ShiftModifier), int(Qt::AltModifier) }));
    EXPECT_EQ(keyList(2)->currentText(), "F11");
    EXPECT_EQ(modifierList(2)->currentText(), "Ctrl");
}

// Typed time limits: anything below 1 shows "1", above 300 shows "300", the rest stays.
TEST_F(Page, TimeFieldKeepsOneToThreeHundredMinutes)
{
    struct Case
    {
        const char *typed; // nullptr: delete the whole text
        const char *shown;
    };
    // The same combo box serves every case, so each case selects all its text before typing over
    // it; both an emptied field and a lone "-" end at 1.
    for (const Case &c : { Case { "0", "1" }, Case { nullptr, "1" }, Case { "301", "300" }, Case { "45", "45" },
             Case { "-", "1" }, Case { "300", "300" }, Case { "1", "1" } }) {
        auto *combo = child<QComboBox>("comb");
        combo->lineEdit()->selectAll();
        if (c.typed)
            QTest::keyClicks(combo->lineEdit(), c.typed);
        else
            QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
        EXPECT_EQ(combo->currentText().toStdString(), c.shown) << (c.typed ? c.typed : "(deleted)");
    }
}

// After typing 45, OK sends exactly one event, carrying the duration in its info object.
TEST_F(Page, TypedLimitIsSavedWithItsUsageEvent)
{
    auto *combo = child<QComboBox>("comb");
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "45");
    pressOk();
    EXPECT_EQ(stored("recordTimeLength").toInt(), 45);
    ASSERT_EQ(cloud().userActions().size(), 1);
    EXPECT_EQ(cloud().userActions()[0].first, "id_click_recordsetting_duration_setting");
    EXPECT_EQ(cloud().userActions()[0].second, QJsonObject({ { "duration", 45 } }));
    // QJsonValue keeps every number as a double, so isDouble proves the duration was sent as the
    // number 45 and not as the text "45".
    EXPECT_TRUE(cloud().userActions()[0].second.value("duration").isDouble());
}

// Each row: what the file held, what the user changes, the events OK sends, a key it saves.
struct SaveCase
{
    // Used by PrintTo and by the test-name generator below, so it must be a valid identifier.
    const char *name;
    // Lines such as "qualityType=1", written into the group before the dialog opens; empty means
    // defaults.
    QStringList stored;
    std::function<void(SettingsFixture &)> change;
    // The complete expected list of event names, in order; empty means OK must stay silent.
    QStringList events;
    const char *key;
    QVariant saved;
};

// gtest prints a parameter through this overload, so a failing row shows its name instead of raw
// bytes.
void PrintTo(const SaveCase &c, std::ostream *os)
{
    *os << c.name;
}

class PageSaving : public SettingsFixture, public ::testing::WithParamInterface<SaveCase>
{
public:
    // Replaces the base SetUp instead of calling it: the row's lines are stored first and the
    // dialog is then opened on them, so the dialog never sees the empty defaults.
    void SetUp() override
    {
        storeSettings(GetParam().stored);
        openDialog();
    }
};

TEST_P(PageSaving, SendsEventsOnlyForChangedValues)
{
    GetParam().change(*this);
    pressOk();
    // Comparing the whole list checks both that untouched settings send nothing and that the
    // events come in order.
    EXPECT_EQ(cloud().actionNames(), GetParam().events);
    EXPECT_EQ(stored(GetParam().key), GetParam().saved) << GetParam().key;
}

// The rows with no-op changes still pin behaviour. A stored limit of 0 or 999 is clamped to 1 or
// 300 and reported as a change on OK. A radius of 99 or 3 is clamped to 40 or 10 without any
// event. The last lambda names each instance after its row, for example
// Changes/PageSaving.SendsEventsOnlyForChangedValues/mouse_off.
INSTANTIATE_TEST_SUITE_P(Changes, PageSaving,
    ::testing::Values(SaveCase { "nothing", {}, [](SettingsFixture &) {}, {}, "recordTimeLength", 300 },
        SaveCase { "nothing_stored_values_kept",
            { "qualityType=1", "opActionType=2", "closeType=1", "recordSegmentLength=9" }, [](SettingsFixture &) {}, {},
            "recordSegmentLength", 9 },
        SaveCase { "mouse_off", {}, [](SettingsFixture &f) { f.clickChild("mouse"); },
            { "id_click_recordsetting_with_mouse" }, "bIsRecordMouse", false },
        SaveCase { "click_effect_on", {}, [](SettingsFixture &f) { f.clickChild("mouse_record"); },
            { "id_click_recordsetting_with_mouse_effect" }, "bIsRecordMouseEffect", true },
        SaveCase { "area_effect_on", {}, [](SettingsFixture &f) { f.clickChild("mouse_display"); },
            { "id_click_recordsetting_with_mouse_rect" }, "bIsDisplayMouseEffect", true },
        SaveCase { "panel_hide", {}, [](SettingsFixture &f) { f.clickChild("hide_in_recording"); },
            { "id_click_recordsetting_hide" }, "opActionType", 2 },
        SaveCase { "panel_shrink", {}, [](SettingsFixture &f) { f.clickChild("shrink_in_recording"); },
            { "id_click_recordsetting_min" }, "opActionType", 1 },
        SaveCase { "panel_back_to_transparent", { "opActionType=2" },
            [](SettingsFixture &f) { f.clickChild("transparent_in_recording"); },
            { "id_click_recordsetting_transparent" }, "opActionType", 0 },
        SaveCase { "quality_smooth", {}, [](SettingsFixture &f) { f.clickChild("smooth_quality"); },
            { "id_click_recordsetting_fluency" }, "qualityType", 1 },
        SaveCase { "quality_clear", { "qualityType=1" }, [](SettingsFixture &f) { f.clickChild("clear_quality"); },
            { "id_click_recordsetting_sharpness" }, "qualityType", 0 },
        SaveCase {
            "close_to_tray_silent", {}, [](SettingsFixture &f) { f.clickChild("mini_to_tray"); }, {}, "closeType", 1 },
        SaveCase { "slider_silent", {},
            [](SettingsFixture &f) { f.dialog->findChild<KsZebCustomHSlider *>()->setValue(33); }, {}, "iMouseRadius",
            33 },
        SaveCase { "stored_limit_zero_saved_as_one", { "recordTimeLength=0" }, [](SettingsFixture &) {},
            { "id_click_recordsetting_duration_setting" }, "recordTimeLength", 1 },
        SaveCase { "stored_limit_too_long_saved_as_300", { "recordTimeLength=999" }, [](SettingsFixture &) {},
            { "id_click_recordsetting_duration_setting" }, "recordTimeLength", 300 },
        SaveCase {
            "stored_radius_beyond_bound", { "iMouseRadius=99" }, [](SettingsFixture &) {}, {}, "iMouseRadius", 40 },
        SaveCase {
            "stored_radius_below_bound", { "iMouseRadius=3" }, [](SettingsFixture &) {}, {}, "iMouseRadius", 10 },
        SaveCase { "unsupported_shortcut_saved_back", { "eShortCutType_Stop=Ctrl+Shift+F4" }, [](SettingsFixture &) {},
            {}, "eShortCutType_Stop", "Ctrl+Shift+F4" }),
    [](const ::testing::TestParamInfo<SaveCase> &info) { return std::string(info.param.name); });

TEST_F(Page, QualityChoiceAlsoSetsTheBitRate)
{
    child<QAbstractButton>("smooth_quality")->click();
    pressOk();
    // Choosing smooth quality, which is qualityType 1, also sets the record's bit rate to 2000
    // kbps.
    EXPECT_EQ(settings()->videoBitRateKbps, 2000);
}

TEST_F(Page, EnablingRuleFollowsThePointerBoxAndKeepsCheckMarks)
{
    auto *mouse = child<QCheckBox>("mouse");
    auto *clicks = child<QCheckBox>("mouse_record");
    auto *area = child<QCheckBox>("mouse_display");
    auto *left = child<QPushButton>("m_pLeftMouseIconBtn");
    auto *slider = dialog->findChild<KsZebCustomHSlider *>();
    // At the defaults only the pointer box is on: pictures and slider wait for their boxes.
    EXPECT_TRUE(clicks->isEnabled());
    EXPECT_FALSE(left->isEnabled());
    EXPECT_FALSE(slider->isEnabled());

    // Turning on both effect boxes enables the icon buttons and the radius slider.
    clicks->click();
    area->click();
    EXPECT_TRUE(left->isEnabled());
    EXPECT_TRUE(slider->isEnabled());

    // Unchecking the pointer box disables every dependant but leaves its check mark alone, and OK
    // then stores those marks as they stand.
    mouse->click();
    EXPECT_FALSE(clicks->isEnabled());
    EXPECT_FALSE(area->isEnabled());
    EXPECT_FALSE(left->isEnabled());
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_TRUE(clicks->isChecked());
    EXPECT_TRUE(area->isChecked());

    pressOk();
    EXPECT_FALSE(stored("bIsRecordMouse").toBool());
    EXPECT_TRUE(stored("bIsRecordMouseEffect").toBool());
    EXPECT_TRUE(stored("bIsDisplayMouseEffect").toBool());
}

TEST_F(Page, StoredPointerSettingsAreShownDisabledWhenThePointerIsOff)
{
    // The same rule applies on load: restored checks appear disabled until the pointer box is
    // turned back on.
    storeSettings({ "bIsRecordMouse=false", "bIsRecordMouseEffect=true", "bIsDisplayMouseEffect=true" });
    openDialog();
    EXPECT_TRUE(child<QCheckBox>("mouse_record")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("mouse_record")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("m_pLeftMouseIconBtn")->isEnabled());
    child<QCheckBox>("mouse")->click();
    EXPECT_TRUE(child<QPushButton>("m_pLeftMouseIconBtn")->isEnabled());
    EXPECT_TRUE(dialog->findChild<KsZebCustomHSlider *>()->isEnabled());
}

TEST_F(Page, DuplicateShortcutIsRefusedAndTheOldOneSaved)
{
    choose(keyList(0), "F9"); // Ctrl+F9 is the stop key
    // The marker shows the raw text id because this suite loads no translations.
    EXPECT_EQ(marker(0).toStdString(), "ID_INVALID_SHORTCUT");
    EXPECT_TRUE(cloud().userActions().isEmpty());
    pressOk();
    // The refused choice is never accepted, so OK saves the row's previous value.
    EXPECT_EQ(stored("eShortCutType_Start_Pause").toString(), "Ctrl+F8");
}

TEST_F(Page, ShortcutWithoutModifierIsAcceptedWithItsEvent)
{
    // Looks up the empty entry through the same translate call, so it matches whatever text the
    // list shows for it.
    choose(modifierList(0), QCoreApplication::translate("QObject", "ID_EMPTY"));
    ASSERT_EQ(cloud().userActions().size(), 1);
    EXPECT_EQ(cloud().userActions()[0].first, "id_click_recordsetting_start_pause");
    // With no modifier the key is reported alone as "F8", without a plus sign.
    EXPECT_EQ(cloud().userActions()[0].second, QJsonObject({ { "key", "F8" } }));
    EXPECT_EQ(marker(0), QString());
    pressOk();
    EXPECT_EQ(stored("eShortCutType_Start_Pause").toString(), "F8");
}

// Each accepted change reports the row's full new sequence: Alt on top of Ctrl+F8 gives Alt+F8,
// and F7 then gives Alt+F7. Choosing the current item again changes no index, so it sends nothing.
TEST_F(Page, EachListChangeIsCheckedAndReported)
{
    choose(modifierList(0), "Alt");
    choose(keyList(0), "F7");
    choose(keyList(0), "F7"); // re-selecting the current item changes nothing
    ASSERT_EQ(cloud().userActions().size(), 2);
    EXPECT_EQ(cloud().userActions()[0].second.value("key").toString(), "Alt+F8");
    EXPECT_EQ(cloud().userActions()[1].second.value("key").toString(), "Alt+F7");
    choose(keyList(2), "F5");
    ASSERT_EQ(cloud().userActions().size(), 3);
    EXPECT_EQ(cloud().userActions()[2].first, "id_click_recordsetting_show_window");
    EXPECT_EQ(cloud().userActions()[2].second.value("key").toString(), "Ctrl+F5");
}

TEST_F(Page, ConflictIsJudgedAgainstAcceptedChoicesNotShownOnes)
{
    // Row 2 asks for Ctrl+F9, the stop key: refused, its working value stays Ctrl+F11.
    choose(keyList(2), "F9");
    EXPECT_EQ(marker(2).toStdString(), "ID_INVALID_SHORTCUT");
    // Row 2 still owns Ctrl+F11 although its lists show Ctrl+F9.
    choose(keyList(0), "F11");
    EXPECT_EQ(marker(0).toStdString(), "ID_INVALID_SHORTCUT");
    // Row 1 moves elsewhere; row 2 keeps its marker and its old value until it changes.
    choose(keyList(1), "F12");
    EXPECT_EQ(marker(2).toStdString(), "ID_INVALID_SHORTCUT");
    // Only row 1's accepted move is reported; refused choices send no event.
    EXPECT_EQ(cloud().actionNames(), QStringList { "id_click_recordsetting_stop" });
    pressOk();
    // Row 2 saves its last accepted value, Ctrl+F11, not the Ctrl+F9 its lists still show.
    EXPECT_EQ(stored("eShortCutType_Show_Op_Win").toString(), "Ctrl+F11");
    EXPECT_EQ(stored("eShortCutType_Stop").toString(), "Ctrl+F12");
    EXPECT_EQ(stored("eShortCutType_Start_Pause").toString(), "Ctrl+F8");
}

// Events go out on each accepted list change, before OK, so Cancel cannot withdraw them. The
// record keeps Ctrl+F9, and the file still has no stop key because SetUp stored an empty group.
TEST_F(Page, CancelKeepsTheStoredShortcutsThoughTheEventWasSent)
{
    choose(keyList(1), "F12");
    EXPECT_EQ(cloud().actionNames(), QStringList { "id_click_recordsetting_stop" });
    pressCancel();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(settings()->shortcuts.value(1), QKeySequence("Ctrl+F9"));
    EXPECT_FALSE(stored("eShortCutType_Stop").isValid()); // nothing was written
}

TEST_F(Page, UnsupportedStoredShortcutLeavesTheListsAsTheyWere)
{
    storeSettings({ "eShortCutType_Start_Pause=Ctrl+F4", "eShortCutType_Stop=Ctrl+Shift+F9" });
    openDialog();
    // F4 is not offered: the key list stays at its first item, the modifier shows Ctrl.
    EXPECT_EQ(keyList(0)->currentText(), "F2");
    EXPECT_EQ(modifierList(0)->currentText(), "Ctrl");
    // Two modifiers: only the key is tried ("Ctrl" is not a key), both lists stay.
    EXPECT_EQ(keyList(1)->currentText(), "F2");
    EXPECT_EQ(modifierList(1)->currentText(), QCoreApplication::translate("QObject", "ID_EMPTY"));
    pressOk();
    // OK writes back both stored sequences unchanged, although the lists could not display them.
    EXPECT_EQ(stored("eShortCutType_Start_Pause").toString(), "Ctrl+F4");
    EXPECT_EQ(stored("eShortCutType_Stop").toString(), "Ctrl+Shift+F9");
}

TEST_F(Page, GuideKeysOfTheSameFileSurviveTheSave)
{
    storeSettings({ "RectGuideVisible=false" });
    openDialog();
    // OK rewrites the Setting group but keeps the other keys already in it.
    pressOk();
    EXPECT_EQ(stored("RectGuideVisible").toString(), "false");
}

// The value bubble is a separate top-level window, so it does not follow the dialog by itself.
// Dragging the title by (25, -12) must carry it from (300, 200) to (325, 188).
TEST_F(Page, DraggingTheDialogMovesTheValueBubble)
{
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto *slider = dialog->findChild<KsZebCustomHSlider *>();
    // window() climbs from the child named "w" to the bubble's own top-level window, which is what
    // moves.
    QWidget *bubble = slider->findChild<QWidget *>("w")->window();
    bubble->move(300, 200);
    bubble->show();

    QWidget *title = dialog->findChild<QWidget *>("m_pTitleWidget");
    const QPoint start = title->mapTo(dialog.get(), QPoint(40, 10));
    const QPoint end = start + QPoint(25, -12);
    QMouseEvent press(
        QEvent::MouseButtonPress, start, dialog->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &press);
    QMouseEvent move(QEvent::MouseMove, end, dialog->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &move);
    EXPECT_EQ(bubble->pos(), QPoint(325, 188));
}

} // namespace
