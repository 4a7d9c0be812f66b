/*
 * Tests the form's parts alone, without a form or dialog: the school row, the contact pop-up, the
 * three-level region menu, and the school list that makes its rows as they scroll into view. Each
 * part is built, given settings through initWidget or a fill call, and driven by presses on row
 * bodies or by direct slot calls. QSignalSpy records what each part reports. Long names are
 * compared with QFontMetrics::elidedText at 300 pixels, and server texts must stay plain text.
 */
#include "FailOnConnectWarnings.h"
#include "KsMoreInfoCityItemPage.h"
#include "KsMoreInfoSchoolItemPage.h"
#include "KsMoreInfoSchoolList.h"
#include "KsRegisterSchoolConnectionWidget.h"
#include "kscomboMulMenu.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QWidget *bodyOf(QWidget *row)
{
    // The first direct child takes the row's press. value(0) gives null when there is none.
    return row->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).value(0);
}

TEST(SchoolRow, ReportsTheFullNameOfAnElidedTextAndColoursTheNoSchoolRow)
{
    tavoFailOnConnectWarnings();
    // One character repeated 60 times plus a tag gives a name wider than 300 pixels, checked
    // below, and shows whether markup is rendered.
    const QString longName = QString(60, QChar(0x5B66)) + QStringLiteral(" <b>School</b>");
    KsMoreInfoSchoolItemPage row(1.0);
    row.initWidget({ { "color", "#11AA55" }, { "s_name", longName }, { "school_id", "42" } });
    QLabel *label = row.label();
    const QFontMetrics metrics(label->font());
    ASSERT_GE(metrics.horizontalAdvance(longName), 300);
    // The shown text is the name cut at the right to 300 pixels.
    EXPECT_EQ(label->text(), metrics.elidedText(longName, Qt::ElideRight, 300));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // An ordinary school is grey #666666; the no-school row below takes the settings' colour
    // instead.
    EXPECT_TRUE(label->styleSheet().contains("#666666"));

    QSignalSpy picked(&row, &KsMoreInfoSchoolItemPage::sigItemSelect);
    QTest::mousePress(bodyOf(&row), Qt::LeftButton);
    ASSERT_EQ(picked.size(), 1);
    // The pick reports the full name, not the elided one, together with the id.
    EXPECT_EQ(picked.at(0), QVariantList({ longName, "42" }));

    KsMoreInfoSchoolItemPage none(1.0);
    none.initWidget({ { "color", "#11AA55" }, { "s_name", QObject::tr("ID_NO_SCHOOL") }, { "school_id", "-1" } });
    // The no-school row, known by its translated name and id -1, takes the settings' colour.
    EXPECT_TRUE(none.label()->styleSheet().contains("#11AA55"));
    EXPECT_EQ(none.label()->text(), QObject::tr("ID_NO_SCHOOL"));
}

class ContactPopUp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        // Held by a QPointer because a left release on close deletes the pop-up. TearDown then
        // deletes null, which does nothing.
        m_popup = new KsRegisterSchoolConnectionWidget(1.0);
        m_popup->initWidget({ { "color", "#11AA55" }, { "hoverColor", "#22BB66" }, { "pressColor", "#338877" } });
        m_popup->show();
    }
    void TearDown() override { delete m_popup.data(); }

    QStringList lines() const
    {
        QStringList texts;
        for (QLabel *line : m_popup->findChildren<QLabel *>())
            texts << line->text();
        return texts;
    }

    QPointer<KsRegisterSchoolConnectionWidget> m_popup;
};

TEST_F(ContactPopUp, ARefusedAnswerLeavesBareCaptionsAndServerTextStaysPlain)
{
    // A refused answer leaves the caption ending in a colon, without the name.
    m_popup->slotStremoraAdminDetailReturn(false, { { "name", "Li" } }, "no");
    EXPECT_TRUE(lines().contains(QObject::tr("ID_CONNECTION") + ":"));
    m_popup->slotStremoraAdminDetailReturn(true, { { "name", "<i>Li</i>" }, { "mobile", 138 } }, "");
    // Values follow ": " after the caption. The number 138 comes out as text, and the tags stay as
    // typed.
    EXPECT_TRUE(lines().contains(QObject::tr("ID_CONNECTION") + ": <i>Li</i>"));
    EXPECT_TRUE(lines().contains(QObject::tr("ID_PHONE") + ": 138"));
    for (QLabel *line : m_popup->findChildren<QLabel *>())
        EXPECT_EQ(line->textFormat(), Qt::PlainText) << line->text().toStdString();
}

TEST_F(ContactPopUp, TheCloseButtonClosesOnALeftReleaseOnly)
{
    auto *close = m_popup->findChild<QPushButton *>("closeBtn");
    ASSERT_NE(close, nullptr);
    const QPoint before = m_popup->pos();
    // A right press, a drag and a right release must neither close nor move the pop-up.
    QTest::mousePress(close, Qt::RightButton);
    QTest::mouseMove(close, QPoint(20, 20));
    QTest::mouseRelease(close, Qt::RightButton);
    // Runs any events the presses queued, so a deletion posted by them would show before the
    // checks.
    QCoreApplication::processEvents();
    ASSERT_FALSE(m_popup.isNull());
    EXPECT_TRUE(m_popup->isVisible());
    EXPECT_EQ(m_popup->pos(), before);

    QTest::mousePress(close, Qt::LeftButton);
    QTest::mouseRelease(close, Qt::LeftButton);
    // The left release deletes the pop-up, and the QPointer turning null within five seconds shows
    // it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_popup.isNull(); }, 5000));
}

class RegionMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        m_menu.initWidget({});
    }

    static QJsonArray regions(const QString &level, const QStringList &names, int firstId)
    {
        QJsonArray array;
        for (int i = 0; i < names.size(); ++i)
            array.append(QJsonObject { { "0", QString::number(firstId + i) }, { "1", names.at(i) }, { "2", level } });
        return array;
    }

    KsMoreInfoCityItemPage *row(QListWidget *list, int i)
    {
        return qobject_cast<KsMoreInfoCityItemPage *>(list->itemWidget(list->item(i)));
    }

    void press(KsMoreInfoCityItemPage *item) { QTest::mousePress(bodyOf(item), Qt::LeftButton); }

    kscomboMulMenu m_menu { 1.0 };
};

TEST_F(RegionMenu, APickReportsTheObjectNameAndEmptiesTheLevelsBelow)
{
    QSignalSpy picked(&m_menu, &kscomboMulMenu::sigPeaItemSelect);
    m_menu.setCityInfo(regions("province", { "P1", "P2" }, 10));
    m_menu.setCityInfo(regions("city", { "C1" }, 20));
    m_menu.setCityInfo(regions("area", { "A1", "A2" }, 30));
    ASSERT_EQ(m_menu.areaList()->count(), 2);

    // Picking a city empties the area level and leaves the provinces as they were.
    press(row(m_menu.cityList(), 0));
    EXPECT_EQ(m_menu.areaList()->count(), 0);
    EXPECT_EQ(m_menu.provinceList()->count(), 2);

    press(row(m_menu.provinceList(), 1));
    EXPECT_EQ(m_menu.cityList()->count(), 0);
    EXPECT_EQ(m_menu.areaList()->count(), 0);
    ASSERT_EQ(picked.size(), 2);
    // Each pick reports the row's object name, its name and its id, in the order picked.
    EXPECT_EQ(picked.at(0), QVariantList({ "cityItem", "C1", "20" }));
    EXPECT_EQ(picked.at(1), QVariantList({ "provinceItem", "P2", "11" }));

    // Picking the highlighted row again keeps it highlighted and reports it again.
    KsMoreInfoCityItemPage *p2 = row(m_menu.provinceList(), 1);
    // Pressing the highlighted P2 again keeps it highlighted in #f1f1f1 and reports it a third
    // time.
    press(p2);
    EXPECT_TRUE(p2->isHighlighted());
    EXPECT_TRUE(p2->label()->styleSheet().contains("#f1f1f1"));
    EXPECT_FALSE(row(m_menu.provinceList(), 0)->isHighlighted());
    EXPECT_EQ(picked.size(), 3);
}

TEST_F(RegionMenu, AnswersReplaceTheirLevelButEmptyOrMixedOnesDoNot)
{
    m_menu.setCityInfo(regions("province", { "P1", "P2" }, 10));
    // An empty array leaves the provinces alone.
    m_menu.setCityInfo({});
    EXPECT_EQ(m_menu.provinceList()->count(), 2);
    // A new province answer replaces the two rows with one.
    m_menu.setCityInfo(regions("province", { "P3" }, 12));
    EXPECT_EQ(m_menu.provinceList()->count(), 1);

    QJsonArray mixed = regions("city", { "C1" }, 20);
    mixed.append(QJsonObject { { "0", "13" }, { "1", "P4" }, { "2", "province" } });
    mixed.append(QJsonObject { { "0", "99" }, { "1", "X" }, { "2", "planet" } });
    // Only the first element's level is replaced. P4 is added beside P3, giving 2, and the unknown
    // level changes neither count.
    m_menu.setCityInfo(mixed);
    EXPECT_EQ(m_menu.provinceList()->count(), 2) << "a later element cleared its list";
    EXPECT_EQ(m_menu.cityList()->count(), 1);
}

TEST_F(RegionMenu, RowsElideLongNamesAndReportThemWhole)
{
    const QString longName = QString(50, QChar(0x5E02));
    m_menu.setCityInfo(regions("area", { longName }, 30));
    KsMoreInfoCityItemPage *item = row(m_menu.areaList(), 0);
    ASSERT_NE(item, nullptr);
    // Area rows are named areaItem, the name a pick reports in the menu.
    EXPECT_EQ(item->objectName(), "areaItem");
    const QFontMetrics metrics(item->label()->font());
    EXPECT_EQ(item->label()->text(), metrics.elidedText(longName, Qt::ElideRight, 300));
    QSignalSpy picked(item, &KsMoreInfoCityItemPage::sigItemSelect);
    press(item);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.at(0), QVariantList({ longName, "30" }));

    // The menu marks the pressed row highlighted.
    EXPECT_TRUE(item->isHighlighted()) << "the menu did not mark its pick";
    item->resetSelectStyle();
    // After a reset, toggleSelectStyle applies the given colour. A second reset clears the
    // highlight back to transparent.
    item->toggleSelectStyle("#abcdef");
    EXPECT_TRUE(item->label()->styleSheet().contains("#abcdef"));
    item->resetSelectStyle();
    EXPECT_FALSE(item->isHighlighted());
    EXPECT_TRUE(item->label()->styleSheet().contains("transparent"));
}

} // namespace

namespace {

TEST(SchoolList, RowsAreMadeAsTheyScrollIntoViewAndReportTheirSchool)
{
    tavoFailOnConnectWarnings();
    QWidget owner;
    auto *list = new QListWidget(&owner);
    // 160 pixels tall shows only a few of the 1000 rows.
    list->setFixedSize(314, 160);
    KsMoreInfoSchoolList rows(1.0, list, &owner);
    owner.show();
    QVariantList schools;
    for (int i = 0; i < 1000; ++i)
        schools.append(QVariantMap { { "s_name", QStringLiteral("School %1").arg(i) }, { "school_id", i } });
    QVariantMap settings { { "color", "#11AA55" } };
    rows.fill(schools, settings);
    // fill writes each school into the settings in turn, so they end holding the last one.
    EXPECT_EQ(settings.value("s_name"), "School 999") << "the settings keep the last school";
    ASSERT_EQ(list->count(), 1000);
    EXPECT_NE(list->itemWidget(list->item(0)), nullptr);
    // Rows out of view have items but no widgets, and fewer than 50 row widgets exist.
    EXPECT_EQ(list->itemWidget(list->item(999)), nullptr);
    EXPECT_LT(owner.findChildren<KsMoreInfoSchoolItemPage *>().size(), 50);

    list->scrollToBottom();
    // Running events lets the list make the rows that scrolled into view.
    QCoreApplication::processEvents();
    auto *last = qobject_cast<KsMoreInfoSchoolItemPage *>(list->itemWidget(list->item(999)));
    ASSERT_NE(last, nullptr) << "the last row was not made when scrolled into view";
    QSignalSpy picked(&rows, &KsMoreInfoSchoolList::sigItemSelect);
    QTest::mousePress(bodyOf(last), Qt::LeftButton);
    ASSERT_EQ(picked.size(), 1);
    // The int id 999 is reported as the text "999".
    EXPECT_EQ(picked.at(0), QVariantList({ "School 999", "999" }));
}

} // namespace
