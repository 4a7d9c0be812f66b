/*
 * Drives the transition list with synthetic mouse events and checks the signals it emits. The
 * first test covers the click paths. A single click previews only once the tile's click timer
 * fires. A double click cancels that pending preview and adds instead, and the hover add button
 * adds as well. Pixels read from grabbed tiles check the selection and hover outline. The second
 * test swaps in its own drag runner, so a drag that passes the move threshold is caught in-process
 * and its payload type read back.
 */
#include "FailOnConnectWarnings.h"
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "KsDropMimeData.h"
#include "KsEffectDropData.h"
#include "KsEffectItemWidget.h"
#include "KsEffectWidget.h"
#include "KsMaterialsDrag.h"
#include "MaterialsTestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace MaterialsTest;

TEST(editor_materials_EffectList, ClickPreviewsAndSelectsDoubleClickAndButtonAdd)
{
    tavoFailOnConnectWarnings();
    // The fake cloud singleton records action names across tests, so it is reset here; the name
    // checks at the end then see only this test's actions.
    fakeCloundInstance().reset();
    KsEffectWidget list;
    list.resize(600, 200);
    list.show();
    // Tiles are found by object name. Their effect types (cross 1, from right 2, from left 3) are
    // the values the preview and add signals carry.
    auto *cross = list.findChild<KsEffectItemWidget *>("m_wdCross");
    auto *left = list.findChild<KsEffectItemWidget *>("m_wdFromLeft");
    auto *right = list.findChild<KsEffectItemWidget *>("m_wdFromRight");
    ASSERT_TRUE(cross && left && right);
    EXPECT_EQ(cross->effectType(), 1);
    EXPECT_EQ(left->effectType(), 3);
    EXPECT_EQ(right->effectType(), 2);
    QSignalSpy previews(&list, &KsEffectWidget::previewEffect);
    QSignalSpy adds(&list, &KsEffectWidget::addEffect);

    // A single click only arms the tile's click timer. fireTimer runs that timer at once, so the
    // cross preview is emitted here and counts as the first.
    QTest::mouseClick(cross, Qt::LeftButton, {}, QPoint(30, 30));
    fireTimer(cross, "clickTimer");
    QTest::mouseClick(left, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(previews.count(), 1) << "the preview waits for a possible second click";
    fireTimer(left, "clickTimer");
    ASSERT_EQ(previews.count(), 2);
    EXPECT_EQ(previews.at(1).at(0).toInt(), 3);
    EXPECT_TRUE(left->isSelected());
    EXPECT_FALSE(cross->isSelected()) << "one transition is selected at a time";

    // The outline: drawn on the selected tile, not on the others.
    const QColor outline("#72ddf2");
    // Row 1 at mid-width lies on the outline of a selected tile, and the unselected right tile
    // shows another colour there.
    EXPECT_EQ(QColor(left->grab().toImage().pixel(left->width() / 2, 1)), outline);
    EXPECT_NE(QColor(right->grab().toImage().pixel(right->width() / 2, 1)), outline);

    // Press, release, then a double click. The double click must cancel the preview the first
    // click armed, so the preview count stays at 2 and a single add of type 2 is emitted instead.
    QTest::mousePress(right, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseRelease(right, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseDClick(right, Qt::LeftButton, {}, QPoint(30, 30));
    fireTimer(right, "clickTimer");
    EXPECT_EQ(previews.count(), 2);
    ASSERT_EQ(adds.count(), 1);
    EXPECT_EQ(adds.at(0).at(0).toInt(), 2);

    // An Enter event shows the tile's add button, 5 pixels in from its bottom right corner.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(right, &enter);
    auto *add = right->findChild<QPushButton *>("m_pbAdd");
    ASSERT_TRUE(add->isVisible());
    EXPECT_EQ(add->geometry().bottomRight(), right->rect().bottomRight() - QPoint(5, 5));
    EXPECT_EQ(QColor(right->grab().toImage().pixel(right->width() / 2, 1)), outline) << "hover outlines too";
    // The add button adds the hovered tile's type again. The recorder then holds both the
    // double-click and the click action names.
    add->click();
    ASSERT_EQ(adds.count(), 2);
    EXPECT_EQ(adds.at(1).at(0).toInt(), 2);
    const QStringList names = fakeCloundInstance().actionNames();
    EXPECT_TRUE(names.contains("id_addeffect_doubleclick"));
    EXPECT_TRUE(names.contains("id_addeffect_click"));

    list.clearSelection();
    EXPECT_FALSE(left->isSelected());
}

TEST(editor_materials_EffectList, DragCarriesTheTypeBeyondTenPixels)
{
    tavoFailOnConnectWarnings();
    KsEffectWidget list;
    list.show();
    auto *left = list.findChild<KsEffectItemWidget *>("m_wdFromLeft");
    int drags = 0;
    int type = 0;
    // The runner takes the place of the real drag loop. It checks the source tile and the 124x70
    // drag pixmap, takes the payload out of the mime data, records its type and reports a copy.
    KsMaterialsDrag::setRunner(
        [&](QObject *source, std::unique_ptr<KsDropMimeData> mime, const QPixmap &pixmap, const QPoint &) {
            ++drags;
            EXPECT_EQ(source, left);
            EXPECT_EQ(pixmap.size(), QSize(124, 70));
            std::unique_ptr<IKsDropData> payload = mime->takeDropData();
            EXPECT_EQ(payload->type(), KsEffectDropData::kType);
            type = payload->data().toInt();
            return Qt::CopyAction;
        });
    QTest::mousePress(left, Qt::LeftButton, {}, QPoint(30, 30));
    // A move 6 right and 3 down from the press stays under the threshold, so no drag starts; the
    // move 10 right does start one.
    moveWithButton(left, QPoint(36, 33));
    EXPECT_EQ(drags, 0);
    moveWithButton(left, QPoint(40, 30));
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(type, 3);
    QTest::mouseRelease(left, Qt::LeftButton, {}, QPoint(40, 30));
    // Clearing the runner keeps later drags from calling a lambda that refers to this test's
    // locals.
    KsMaterialsDrag::setRunner({});
}
