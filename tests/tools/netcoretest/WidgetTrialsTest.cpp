/*
 * Drives a few widgets directly, with no user input. ksMulMenu gets three Province rows and three
 * City rows, and a row is selected by emitting that row's sigItemSelect, so the menu's slot sees
 * the row as its sender. The tests check which rows are highlighted and, through LogCapture, which
 * calls were logged. A last test closes a list box, checks that changing a tool box page is
 * logged, and opens a searchable combo box's popup by emitting its click signal.
 */
#include "KsComboBoxWithSearch.h"
#include "KsMoreInfoCityItemPage.h"
#include "KsUserListBox.h"
#include "KsUserToolBox.h"
#include "LogCapture.h"
#include "ksMulMenu.h"
#include "qcomboxTest.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLabel>
#include <QListWidget>
#include <QTest>

namespace {

// Something that speaks like a region row without being one.
class NotARow : public QObject
{
    Q_OBJECT
signals:
    // Has the same signature as the row's signal, so it connects to ksMulMenu::slotItemSelect and
    // gives that slot a sender of another type.
    void sigItemSelect(QString area_name, QString area_id);
};

class MulMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            // Ids run from 10 to 12 for provinces and from 20 to 22 for cities.
            menu.addRow(ksMulMenu::Province, QString("Province %1").arg(i), QString("1%1").arg(i));
            menu.addRow(ksMulMenu::City, QString("City %1").arg(i), QString("2%1").arg(i));
        }
    }
    KsMoreInfoCityItemPage *row(ksMulMenu::Level level, int i) const
    {
        QListWidget *list = menu.list(level);
        // qobject_cast yields null if the item's widget is not a KsMoreInfoCityItemPage.
        return qobject_cast<KsMoreInfoCityItemPage *>(list->itemWidget(list->item(i)));
    }
    QList<bool> marks(ksMulMenu::Level level) const
    {
        QList<bool> out;
        for (int i = 0; i < menu.list(level)->count(); ++i)
            out << row(level, i)->isHighlighted();
        return out;
    }
    // Emitting from the page makes the page the slot's sender.
    void select(KsMoreInfoCityItemPage *page) { emit page->sigItemSelect("name", "id"); }

    ksMulMenu menu;
};

TEST_F(MulMenuTest, SelectingARowClearsOnlyItsOwnList)
{
    select(row(ksMulMenu::City, 2));
    select(row(ksMulMenu::Province, 0));
    EXPECT_EQ(marks(ksMulMenu::Province), QList<bool>({ true, false, false }));
    select(row(ksMulMenu::Province, 1));
    EXPECT_EQ(marks(ksMulMenu::Province), QList<bool>({ false, true, false }));
    // Again: its list is reset first, then it is marked anew.
    select(row(ksMulMenu::Province, 1));
    EXPECT_EQ(marks(ksMulMenu::Province), QList<bool>({ false, true, false }));
    EXPECT_EQ(marks(ksMulMenu::City), QList<bool>({ false, false, true }));
    EXPECT_TRUE(row(ksMulMenu::Province, 1)->label()->styleSheet().contains("background-color:#f1f1f1"))
        << row(ksMulMenu::Province, 1)->label()->styleSheet().toStdString();
}

TEST_F(MulMenuTest, AnUnnamedRowTogglesAndAStrangerChangesNothing)
{
    select(row(ksMulMenu::Province, 0));
    // Belongs to no list and is connected by hand.
    KsMoreInfoCityItemPage loose(1.0);
    loose.initWidget(QVariantMap { { "area_name", "Loose" } });
    QObject::connect(&loose, &KsMoreInfoCityItemPage::sigItemSelect, &menu, &ksMulMenu::slotItemSelect);
    select(&loose);
    EXPECT_TRUE(loose.isHighlighted());
    select(&loose);
    EXPECT_FALSE(loose.isHighlighted());
    EXPECT_EQ(marks(ksMulMenu::Province), QList<bool>({ true, false, false })) << "no list was reset";

    NotARow stranger;
    QObject::connect(&stranger, &NotARow::sigItemSelect, &menu, &ksMulMenu::slotItemSelect);
    LogCapture log;
    emit stranger.sigItemSelect("Stranger", "99");
    // A direct call has no sender, so the slot has no row to work on.
    menu.slotItemSelect("Direct", "98"); // no sender at all
    EXPECT_EQ(marks(ksMulMenu::Province), QList<bool>({ true, false, false }));
    // Neither the stranger nor the direct call left a log line.
    EXPECT_FALSE(log.contains("ksMulMenu::slotItemSelect")) << log.text().toStdString();

    select(row(ksMulMenu::City, 1));
    EXPECT_TRUE(log.contains("ksMulMenu::slotItemSelect \"name\" \"id\"")) << log.text().toStdString();
}

TEST(WidgetTrialsTest, ListBoxClosesToolBoxLogsAndComboOpensItsList)
{
    KsUserListBox box;
    box.show();
    box.slotClickedClose(false);
    EXPECT_FALSE(box.isVisible());

    KsUserToolBox tools;
    tools.addItem(new QWidget, "First page");
    tools.addItem(new QWidget, "Second page");
    LogCapture log;
    tools.setCurrentIndex(1);
    EXPECT_TRUE(log.contains("KsUserToolBox::onCurrentChanged \"Second page\"")) << log.text().toStdString();

    qcomboxTest trial;
    trial.comboBox()->addItems({ "one", "two" });
    trial.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&trial));
    // Emitting the click signal directly, in place of a real mouse click. The static_cast relies
    // on comboBox() returning a KsComboBoxWithSearch.
    emit static_cast<KsComboBoxWithSearch *>(trial.comboBox())->sigMouseClick("ignored");
    EXPECT_TRUE(QTest::qWaitFor([&] { return trial.comboBox()->view()->isVisible(); }, 3000));
    // Closes the popup before the window is destroyed.
    trial.comboBox()->hidePopup();
}

} // namespace

#include "WidgetTrialsTest.moc"
