/*
 * Lays out three lists side by side and fills them with region rows. Each row's object name
 * records its level, and selecting a row clears the selection style of every row in that level's
 * list before marking the chosen one. The lists are children of this widget and own their row
 * widgets.
 */
#include "ksMulMenu.h"

#include "KsMoreInfoCityItemPage.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QListWidget>

namespace {

// Indexed by Level, so the enum order Province, City, Area must match this array.
const char *const kRowNames[] = { "provinceItem", "cityItem", "areaItem" };

} // namespace

ksMulMenu::ksMulMenu(QWidget *parent)
    : QWidget(parent)
    , m_provinces(new QListWidget(this))
    , m_cities(new QListWidget(this))
    , m_areas(new QListWidget(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_provinces);
    layout->addWidget(m_cities);
    layout->addWidget(m_areas);
}

// Returns null only for a value outside the enum.
QListWidget *ksMulMenu::list(Level level) const
{
    switch (level) {
    case Province:
        return m_provinces;
    case City:
        return m_cities;
    case Area:
        return m_areas;
    }
    return nullptr;
}

void ksMulMenu::addRow(Level level, const QString &areaName, const QString &areaId)
{
    QListWidget *target = list(level);
    // Created without a parent; setItemWidget below reparents it into the list.
    auto *row = new KsMoreInfoCityItemPage(1.0);
    row->setObjectName(kRowNames[level]);
    row->initWidget(QVariantMap { { "area_name", areaName }, { "area_id", areaId } });
    auto *item = new QListWidgetItem(target);
    // The item takes the row's preferred size so the row is not clipped.
    item->setSizeHint(row->sizeHint());
    target->setItemWidget(item, row); // the list owns the row
    connect(row, &KsMoreInfoCityItemPage::sigItemSelect, this, &ksMulMenu::slotItemSelect);
}

void ksMulMenu::resetList(QListWidget *list)
{
    for (int i = 0; i < list->count(); ++i) {
        // Items whose widget is not a region row are skipped.
        if (auto *row = qobject_cast<KsMoreInfoCityItemPage *>(list->itemWidget(list->item(i))))
            row->resetSelectStyle();
    }
}

void ksMulMenu::slotItemSelect(QString s_name, QString school_id)
{
    auto *row = qobject_cast<KsMoreInfoCityItemPage *>(sender());
    if (!row)
        return;
    const QString name = row->objectName();
    // A row with any other name clears no list but is still marked.
    if (name == "provinceItem")
        resetList(m_provinces);
    else if (name == "cityItem")
        resetList(m_cities);
    else if (name == "areaItem")
        resetList(m_areas);
    // Marking comes after the clear, so the clear does not undo it.
    row->toggleSelectStyle("#f1f1f1");
    qDebug() << "ksMulMenu::slotItemSelect" << s_name << school_id;
}
