/*
 * Tests the transition marker on a timeline track. With no transition it is a 24-pixel add button
 * whose left-click menu sends the clip end and the chosen type. With a transition it sizes itself
 * from the transition's microsecond duration, offers a right-click menu to change kind or
 * duration, and reports selection. The clickAndPick helper drives every menu: it queues a
 * zero-delay timer before the click so that the timer runs inside the menu's own event loop, then
 * records the entries and picks one or closes the menu. The fixture maps 768000 ms onto 1536
 * pixels, so each pixel is 500 ms.
 */
#include "FailOnConnectWarnings.h"
#include "KsZebEditTranslations.h"
#include "KsZebEffectWidget.h"
#include "TrackFixtures.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>

namespace {

// What clickAndPick saw of the menu; shown stays false when no popup was active as its timer
// fired.
struct MenuSeen
{
    QStringList entries; // "-" for a separator, "*" prefix when checked, "?" suffix when checkable
    bool shown = false;
};

// Clicks the marker with the button and, while the menu that opens runs, notes its entries and
// picks the entry with the text (none: closes the menu).
MenuSeen clickAndPick(
    KsZebEffectWidget &marker, Qt::MouseButton button, const QString &pick, const std::function<void()> &whileOpen = {})
{
    MenuSeen seen;
    QObject scope; // a menu that never opened is not looked for after the return
    // The zero-delay timer is queued before the click, so it first runs inside the menu's modal
    // event loop when one opens, or in the processEvents below when none does.
    QTimer::singleShot(0, &scope, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        seen.shown = true;
        QAction *chosen = nullptr;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator()) {
                seen.entries << "-";
                continue;
            }
            // Example: a checked, checkable entry with text ID_EFFECT_INOUT is recorded as
            // *ID_EFFECT_INOUT?.
            seen.entries << QString("%1%2%3").arg(a->isChecked() ? "*" : "", a->text(), a->isCheckable() ? "?" : "");
            // When several entries share the text, the last one is picked.
            if (a->text() == pick)
                chosen = a;
        }
        // Queued before the choice is sent, whileOpen runs only once an event loop spins again,
        // after the menu has handled the entry, such as the loop of a dialog the entry opens.
        if (whileOpen)
            QTimer::singleShot(0, &scope, whileOpen);
        if (chosen) {
            // Making the entry active and sending Return triggers it through the menu's own
            // keyboard handling, which also closes the menu as a user's choice would.
            menu->setActiveAction(chosen);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        } else {
            menu->close();
        }
    });
    // A release alone is enough to open the menu; no press is sent.
    QTest::mouseRelease(&marker, button, Qt::NoModifier, QPoint(2, 2));
    // Lets the queued timer run when no menu opened, so seen.shown comes back false.
    QApplication::processEvents();
    return seen;
}

class editor_timeline_EffectMarker : public ::testing::Test
{
public:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        // 500 ms per pixel: level 1 over a 1536-pixel track.
        model.setGeometry(0, 1536, 0, 768000);
        model.setLength(768000, false);
        marker.setTimeLineData(model);
    }
    KsZebTimeLineData model;
    KsZebEffectWidget marker { 1.0 };
};

} // namespace

TEST_F(editor_timeline_EffectMarker, AddButtonListsThreeKindsAndSendsTheClipEndWithTheType)
{
    // No transition: the marker is the 24x24 add button in mode 0, and 83000 is the position it
    // reports when adding.
    marker.setTransition(nullptr, 83000);
    EXPECT_EQ(marker.size(), QSize(24, 24));
    EXPECT_EQ(marker.mode(), 0);
    QSignalSpy add(&marker, &KsZebEffectWidget::sigToAddEffect);
    const MenuSeen seen = clickAndPick(marker, Qt::LeftButton, "ID_EFFECT_RIGHT");
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.entries, QStringList({ "ID_EFFECT_LEFT", "ID_EFFECT_RIGHT", "-", "ID_EFFECT_INOUT" }));
    ASSERT_EQ(add.count(), 1);
    EXPECT_EQ(add.at(0).at(0).toInt(), 83000);
    // ID_EFFECT_RIGHT maps to the right-to-left type.
    EXPECT_EQ(add.at(0).at(1).value<IKsCompEffect::EffType_t>(), IKsCompEffect::EffType_RightToLeft);
    EXPECT_TRUE(marker.findChildren<QMenu *>().isEmpty()) << "a closed menu must not stay under the marker";

    // A right click on the add button opens nothing.
    EXPECT_FALSE(clickAndPick(marker, Qt::RightButton, QString()).shown);
    EXPECT_EQ(add.count(), 1);
}

TEST_F(editor_timeline_EffectMarker, MenuIdsGiveTheirTransitionTypes)
{
    marker.setTransition(nullptr, 5000);
    QSignalSpy add(&marker, &KsZebEffectWidget::sigToAddEffect);
    // Action data 1, 2 and 3 select left-to-right, right-to-left and alpha; the actions carry only
    // data, with no text or menu, and still give the type.
    const std::pair<int, IKsCompEffect::EffType_t> table[] = {
        { 1, IKsCompEffect::EffType_LeftToRight },
        { 2, IKsCompEffect::EffType_RightToLeft },
        { 3, IKsCompEffect::EffType_Alpha },
    };
    for (const auto &[id, type] : table) {
        QAction action(nullptr);
        action.setData(id);
        marker.onMenuTriggered(&action);
        ASSERT_EQ(add.count(), 1) << id;
        // takeFirst empties the spy, so each pass expects exactly one new emission.
        EXPECT_EQ(add.takeFirst().at(1).value<IKsCompEffect::EffType_t>(), type) << id;
    }
}

TEST_F(editor_timeline_EffectMarker, RightClickChecksTheKindAndTheDurationLeavesInMicroseconds)
{
    // The transition lasts 2000000 µs, that is 2 s; with it the marker is in mode 3 and its menu
    // checks ID_EFFECT_INOUT.
    marker.setTransition(TrackFixtures::transition(10000000, 2000000, 1), 12000);
    EXPECT_EQ(marker.mode(), 3);
    QSignalSpy change(&marker, &KsZebEffectWidget::sigToChangeEffect);
    bool dialogSeen = false;
    QObject scope; // a dialog that never opened is not looked for in the next test
    const MenuSeen seen = clickAndPick(marker, Qt::RightButton, "ID_EFFECT_SETTING", [&] {
        // Runs once the dialog of the chosen entry is up.
        QTimer::singleShot(0, &scope, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto *spin = dialog->findChild<QDoubleSpinBox *>("effect");
            ASSERT_NE(spin, nullptr);
            dialogSeen = true;
            EXPECT_DOUBLE_EQ(spin->value(), 2.0) << "the dialog starts from the transition's duration";
            spin->setValue(1.5);
            QPushButton *ok = nullptr;
            // The OK button is found by its untranslated key, which holds only while no translator
            // is installed.
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->text() == "ID_OK")
                    ok = b;
            ASSERT_NE(ok, nullptr);
            ok->click();
        });
    });
    // With a transition every entry is checkable, only the current kind is checked, and the
    // setting entry follows a separator.
    EXPECT_EQ(seen.entries,
        QStringList({ "ID_EFFECT_LEFT?", "ID_EFFECT_RIGHT?", "*ID_EFFECT_INOUT?", "-", "ID_EFFECT_SETTING?" }));
    EXPECT_TRUE(dialogSeen);
    ASSERT_EQ(change.count(), 1);
    // The position given to setTransition comes back as the first argument.
    EXPECT_EQ(change.at(0).at(0).toInt(), 12000);
    // 1.5 s from the dialog becomes 1.5 × 1000000 = 1500000 µs.
    EXPECT_EQ(change.at(0).at(1).value<int64_t>(), 1500000);
    EXPECT_EQ(change.at(0).at(2).value<IKsCompEffect::EffType_t>(), IKsCompEffect::EffType_Alpha);
    EXPECT_TRUE(marker.findChildren<QMenu *>().isEmpty());
}

TEST_F(editor_timeline_EffectMarker, WidthComesFromTheMicrosecondTimesAndSelectionFramesIt)
{
    struct Case
    {
        int64_t durationUs;
        int width;
        int iconUnselected, iconSelected;
        const char *unselectedBorder;
    } const cases[] = {
        { 2000000, 4, 4, 0, "border:none" }, // 2 s at 500 ms per pixel
        { 50000000, 100, 64, 64, "#57FF85" }, // long enough for the green box
    };
    for (const Case &c : cases) {
        // A fresh marker per case, so the selection set below does not carry over into the next
        // case.
        KsZebEffectWidget m(1.0);
        m.setTimeLineData(model);
        // The position passed is the start, 60000000 µs = 60000 ms, plus the duration in ms: 62000
        // for the 2 s case.
        m.setTransition(TrackFixtures::transition(60000000, c.durationUs, 2), 60000 + int(c.durationUs / 1000));
        m.placeInSlice(QSize(400, 130));
        EXPECT_EQ(m.width(), c.width) << c.durationUs;
        EXPECT_EQ(m.height(), 36);
        // Example: the 4-pixel marker lands at (396, 70), 36 pixels high above a 24-pixel strip.
        EXPECT_EQ(m.pos(), QPoint(400 - c.width, 130 - 36 - 24)) << "right-aligned above the name strip";
        EXPECT_EQ(m.iconWidget()->minimumWidth(), c.iconUnselected) << c.durationUs;
        EXPECT_TRUE(m.borderWidget()->styleSheet().contains(c.unselectedBorder)) << c.durationUs;
        // After selection even the 4-pixel marker's icon widens to 64, and both widths share the
        // same selected border colour.
        m.updateBorder(true);
        m.setSelected(true, true);
        EXPECT_EQ(m.iconWidget()->minimumWidth(), c.iconSelected) << c.durationUs;
        EXPECT_TRUE(m.borderWidget()->styleSheet().contains("#fffe54")) << c.durationUs;
    }
}

TEST_F(editor_timeline_EffectMarker, LeftClickSelectsTheTransitionFromTheUser)
{
    // Starts at 4000000 µs, reported below as 4000 ms in the third argument.
    auto transition = TrackFixtures::transition(4000000, 1000000, 3);
    marker.setTransition(transition, 5000);
    QSignalSpy selected(&marker, &KsZebEffectWidget::sigEffectSelected);
    QTest::mouseRelease(&marker, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<std::shared_ptr<IKsSerializeItem>>(),
        std::static_pointer_cast<IKsSerializeItem>(transition));
    EXPECT_EQ(selected.at(0).at(1).toInt(), 2);
    EXPECT_EQ(selected.at(0).at(2).toInt(), 4000);
    EXPECT_FALSE(selected.at(0).at(4).toBool());
    // Every selecting call reports, also on a marker already selected.
    marker.setSelected(true, true);
    EXPECT_EQ(selected.count(), 2);
    // Deselecting emits nothing.
    marker.setSelected(false, true);
    EXPECT_EQ(selected.count(), 2);
}

TEST(editor_timeline_TrackTexts, MenusAndTilesShowChineseTexts)
{
    initEditorTranslations();
    QTranslator texts;
    // The test stops if the Chinese catalogue is not in the resources.
    ASSERT_TRUE(texts.load(QStringLiteral(":/TavoZebEdit_zh_CN.qm")));
    QCoreApplication::installTranslator(&texts);
    KsZebTimeLineData model;
    model.setGeometry(0, 1536, 0, 768000);
    KsZebEffectWidget marker(1.0);
    marker.setTimeLineData(model);
    marker.setTransition(TrackFixtures::transition(0, 2000000, 3), 5000);
    // Nothing is picked: the menu is only read, then closed.
    const MenuSeen seen = clickAndPick(marker, Qt::RightButton, QString());
    // The transition built with 3 as its last argument checks the first entry.
    EXPECT_EQ(seen.entries, QStringList({ "*从左划入?", "从右划入?", "淡入淡出?", "-", "转场设置?" }));
    // The same catalogue also translates keys of the slice widget's context.
    EXPECT_EQ(QCoreApplication::translate("KsZebTrackSliceWidget", "ID_PARSE_ERROR"), QStringLiteral("解析失败"));
    // Removing the translator restores raw keys such as ID_OK that other tests search for.
    QCoreApplication::removeTranslator(&texts);
}
