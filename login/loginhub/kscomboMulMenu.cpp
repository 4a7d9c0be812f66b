/*
 * Shows three side-by-side lists for provinces, cities and areas, fills them from JSON region
 * records the owner passes in, and reports a clicked row. The constructor prepares scaled style
 * sheets, and initWidget creates the lists; setCityInfo does nothing until initWidget has run.
 * setCityInfo then adds one KsMoreInfoCityItemPage row per record to the list its level names.
 * Each row's sigItemSelect returns to slotItemSelect, which clears highlights in that list and
 * empties the lists below it. It then calls the row's toggleHighlight and re-emits the level, name
 * and id.
 */
#include "kscomboMulMenu.h"

#include "KsLoginWidgetStyle.h"
#include "KsMoreInfoCityItemPage.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QListWidget>
#include <QScrollBar>

using KsLoginWidgetStyle::decimal;
using KsLoginWidgetStyle::px;

kscomboMulMenu::kscomboMulMenu(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_parent(parent)
{
    // The %1 row height comes from decimal(40, scale); the sheet is stored because the lists
    // themselves are only made in initWidget.
    m_listSheet = QStringLiteral(
        "QListWidget{border:1px solid #cfcfcf;color:#666666;background-color:#ffffff;}QListWidget::item{padding-top:"
        "0px;padding-bottom:0px;height:%1px;}QListWidget::item:hover{background-color:#E2F8FF;}QListWidget::item:"
        "selected{background-color:#E2F8FF;}QListWidget::item:selected:!active{border:0px;background-color:"
        "#E2F8FF;}")
                      .arg(decimal(40, scale));
    // Four scaled sizes fill this sheet in order: bar width, handle width, handle radius and
    // handle minimum height.
    m_scrollSheet = QStringLiteral(
        "QScrollBar:vertical{width:%1px;background:transparent;padding:0px;}QScrollBar::handle:vertical{width:%2px;"
        "border-radius:%3px;min-height:%4px;background:rgba(0, 0, 0, 0.12);}QScrollBar::handle:vertical:hover{"
        "background:rgba(0, 0, 0, 0.2);}QScrollBar::handle:vertical:pressed{background:rgba(0, 0, 0, 0.3);}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}")
                        .arg(px(8, scale))
                        .arg(decimal(4, scale))
                        .arg(px(4, scale))
                        .arg(px(60, scale));
}

void kscomboMulMenu::initWidget(const QVariantMap &settings)
{
    m_settings = settings;
    // The lists exist only from here on, which is why setCityInfo returns early while m_provinces
    // is still null.
    m_provinces = makeList();
    m_cities = makeList();
    m_areas = makeList();
    auto *layout = new QHBoxLayout(this);
    // With zero margins and spacing, the three fixed-width lists sit edge to edge.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_provinces);
    layout->addWidget(m_cities);
    layout->addWidget(m_areas);
}

QListWidget *kscomboMulMenu::makeList()
{
    auto *list = new QListWidget(this);
    // Each list gets a third of 314 times the scale, cut to an int; for example, scale 1.25 gives
    // 392.5 / 3 = 130.83, so 130 px.
    list->setFixedWidth(static_cast<int>(314 * m_scale / 3));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setStyleSheet(m_listSheet);
    list->verticalScrollBar()->setStyleSheet(m_scrollSheet);
    return list;
}

void kscomboMulMenu::setCityInfo(QJsonArray regions)
{
    if (!m_provinces)
        return;
    for (int i = 0; i < regions.size(); ++i) {
        const QJsonObject region = regions.at(i).toObject();
        // Each record is an object keyed by strings: "2" holds the level, "1" the name and "0" the
        // id, as read here and below.
        const QString level = region.value(QStringLiteral("2")).toString();
        QListWidget *list = level == QLatin1String("province") ? m_provinces
            : level == QLatin1String("city")                   ? m_cities
            : level == QLatin1String("area")                   ? m_areas
                                                               : nullptr;
        // A record whose level is missing or is none of the three is skipped.
        if (!list)
            continue;
        // Only the list named by the record at index 0 is cleared, and only if that record has a
        // known level; every other record is appended to what its list already holds.
        if (i == 0)
            list->clear();
        auto *row = new KsMoreInfoCityItemPage(m_scale, this);
        // The object name, for example "cityItem" for level "city", is how slotItemSelect later
        // tells which list a row belongs to.
        row->setObjectName(level + QStringLiteral("Item"));
        // m_settings is shared by all rows: each record overwrites area_name and area_id just
        // before its row reads the map, so the map keeps the last record's values afterwards.
        m_settings.insert(QStringLiteral("area_name"), region.value(QStringLiteral("1")).toVariant().toString());
        m_settings.insert(QStringLiteral("area_id"), region.value(QStringLiteral("0")).toVariant().toString());
        row->initWidget(m_settings);
        connect(row, &KsMoreInfoCityItemPage::sigItemSelect, this, &kscomboMulMenu::slotItemSelect);
        auto *item = new QListWidgetItem(list);
        // The row is as wide as the list and px(40, m_scale) tall.
        item->setSizeHint(QSize(list->width(), px(40, m_scale)));
        list->setItemWidget(item, row);
    }
}

void kscomboMulMenu::clearHighlights(QListWidget *list)
{
    for (int i = 0; i < list->count(); ++i) {
        // Items with no widget, or with a widget of another type, are passed over.
        if (auto *row = qobject_cast<KsMoreInfoCityItemPage *>(list->itemWidget(list->item(i))))
            row->clearHighlight();
    }
}

void kscomboMulMenu::slotItemSelect(QString s_name, QString school_id)
{
    // Only a row's signal gives a usable sender here; a direct call has no sender and returns at
    // once.
    auto *row = qobject_cast<KsMoreInfoCityItemPage *>(sender());
    if (!row)
        return;
    const QString level = row->objectName();
    // Choosing a higher level empties every level below it: a province clears both the city and
    // area lists, which stay empty until the owner feeds new records.
    if (level == QLatin1String("provinceItem")) {
        clearHighlights(m_provinces);
        m_cities->clear();
        m_areas->clear();
    } else if (level == QLatin1String("cityItem")) {
        clearHighlights(m_cities);
        m_areas->clear();
    } else if (level == QLatin1String("areaItem")) {
        clearHighlights(m_areas);
    }
    // This runs after the clearing above, so the clearing of this row's own list does not undo it.
    row->toggleHighlight(QStringLiteral("#f1f1f1"));
    // The level sent is the row's object name, for example "provinceItem", not the bare level from
    // the record.
    emit sigPeaItemSelect(level, s_name, school_id);
}
