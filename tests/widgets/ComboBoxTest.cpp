/*
 * Checks the combo box that createCustomComboBox builds from a map of integer keys to values,
 * covering its parent, sizes, items, style sheet and popup view. fullProperties fills every key
 * the tests use, and build casts the factory's result. Each test then removes or overrides keys
 * before building, then reads back the sheet and view. Boxes built with a parent are owned and
 * deleted by it.
 */
#include "KsCustomComboBox.h"
#include "KsCustomComboBoxView.h"
#include "WidgetTestSupport.h"

#include <QAbstractItemView>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Key 15 carries the parent as an integer address and key 16 the item list. The first test ties
// the other values to sizes, the popup view and parts of the expected sheet, for example 14 to
// font-size:14px.
QMap<int, QVariant> fullProperties(QWidget *parent)
{
    QMap<int, QVariant> p;
    p[0] = 14;
    p[1] = QSize(120, 28);
    p[2] = "#2a2a2a";
    p[3] = QRect(4, 0, 0, 0);
    p[4] = QRect(10, 0, 0, 0);
    p[6] = QRect(0, 3, 0, 0);
    p[7] = QRect(1, 0, 0, 0);
    p[8] = QSize(24, 28);
    p[11] = QSize(120, 90);
    p[13] = QSize(0, 30);
    p[14] = 1.5;
    p[15] = qlonglong(quintptr(parent));
    p[16] = QVariant::fromValue(KsComboItemList { { "High", 4000 }, { "Low", 2000 } });
    return p;
}

KsCustomComboBox *build(const QMap<int, QVariant> &properties)
{
    // qobject_cast gives null if the factory returns some other widget, which the first test
    // checks before using the box.
    return qobject_cast<KsCustomComboBox *>(createCustomComboBox(properties));
}

TEST(CustomComboBox, PropertiesFillTheStyleItemsAndSizes)
{
    ScopedAppProperty scale("scalefactor", 1.0);
    QWidget parent;
    KsCustomComboBox *box = build(fullProperties(&parent));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parent(), &parent);
    EXPECT_EQ(box->size(), QSize(120, 28));
    EXPECT_EQ(box->minimumSize(), QSize(120, 28));
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), "High");
    EXPECT_EQ(box->itemData(0).toInt(), 4000);
    EXPECT_EQ(box->itemText(1), "Low");
    EXPECT_EQ(box->itemData(1).toInt(), 2000);
    EXPECT_FALSE(box->isEditable());
    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);

    const QString style = box->styleSheet();
    // Each fragment only has to appear somewhere in the sheet, and padding-left:5px is the item
    // padding at scale 1.0.
    for (const char *part : { "border-radius: 4px; background-color: #2a2a2a;font-size:14px;", "padding-left: 10px;",
             "width: 24px; height: 28px; border-left: 1px solid #4d4d4d; border-top-right-radius: 3px;",
             "min-height: 90px;", "height: 30px;", "padding-left:5px;",
             "url(:/img/images/other/combobox_arrow_up_hover.png)" })
        EXPECT_TRUE(style.contains(part)) << part;
    EXPECT_FALSE(style.contains('%'));

    KsCustomComboBoxView *view = box->popupView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSize(120, 90));
    EXPECT_DOUBLE_EQ(view->scaleFactor(), 1.5);
    EXPECT_EQ(view->focusPolicy(), Qt::NoFocus);
    // The view shares the box's model, so its rows are the box's two items.
    EXPECT_EQ(box->model(), view->model());
}

TEST(CustomComboBox, MissingKeysReadAsZeroAndEmpty)
{
    QWidget parent;
    auto properties = fullProperties(&parent);
    // Removing these keys shows how each reads when absent: numbers as 0 and the colour as an
    // empty string.
    for (int key : { 0, 2, 3, 4 })
        properties.remove(key);
    KsCustomComboBox *box = build(properties);
    const QString style = box->styleSheet();
    EXPECT_TRUE(style.contains("font-size:0px")) << style.toStdString();
    EXPECT_TRUE(style.contains("background-color: ;"));
    EXPECT_TRUE(style.contains("border-radius: 0px; background-color"));
    EXPECT_TRUE(style.contains("padding-left: 0px;"));

    // Without items the box is empty; without a parent it is a free widget.
    properties.remove(16);
    properties.remove(15);
    // Without key 15 nothing owns the box, so the unique_ptr has to delete it.
    std::unique_ptr<KsCustomComboBox> orphan(build(properties));
    EXPECT_EQ(orphan->count(), 0);
    EXPECT_EQ(orphan->parent(), nullptr);
}

TEST(CustomComboBox, ItemPaddingIsFiveTimesTheScaleButAtLeastOne)
{
    struct Case
    {
        double scale;
        int padding;
    };
    QWidget parent;
    // Padding is five times the scale, kept at least 1. For example, 0.1 gives 0.5, lifted to 1,
    // while 0.4 gives 2 and 2.0 gives 10.
    for (const Case &c :
        { Case { 0.1, 1 }, Case { 0.2, 1 }, Case { 0.3, 1 }, Case { 0.4, 2 }, Case { 1.0, 5 }, Case { 2.0, 10 } }) {
        ScopedAppProperty scale("scalefactor", c.scale);
        KsCustomComboBox *box = build(fullProperties(&parent));
        EXPECT_TRUE(box->styleSheet().contains(QString("padding-left:%1px;").arg(c.padding))) << c.scale;
    }
}

TEST(CustomComboBox, WheelLeavesTheChoiceAndPopupKeepsItsSize)
{
    QWidget parent;
    auto properties = fullProperties(&parent);
    KsComboItemList many;
    for (int i = 0; i < 40; ++i)
        many.append({ QString("item %1").arg(i), i });
    properties[16] = QVariant::fromValue(many);
    KsCustomComboBox *box = build(properties);
    box->setCurrentIndex(3);
    for (int delta : { 120, -120 }) {
        QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
        EXPECT_EQ(box->currentIndex(), 3);
    }
    // With 40 rows the popup keeps the 120 by 90 size from key 11, as both its size and its
    // minimum size.
    EXPECT_EQ(box->popupView()->size(), QSize(120, 90));
    EXPECT_EQ(box->popupView()->minimumSize(), QSize(120, 90));
}

} // namespace
