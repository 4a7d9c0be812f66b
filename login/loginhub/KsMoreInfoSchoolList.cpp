/*
 * Fills a QListWidget with one light item per school and stores the name and id in custom data
 * roles. The row widget for an item is built only once the item falls in or near the visible
 * range. makeVisibleRows runs again on the viewport's show, resize and layout events and on each
 * scroll-bar move, so rows appear as the user scrolls. Each built row's selection is forwarded
 * through this object's sigItemSelect. The object is parented to the list, so it is destroyed with
 * the list.
 */
#include "KsMoreInfoSchoolList.h"

#include "KsLoginWidgetStyle.h"
#include "KsMoreInfoSchoolItemPage.h"

#include <QEvent>
#include <QListWidget>
#include <QScrollBar>

#include <algorithm>

using KsLoginWidgetStyle::px;

namespace {

// Both roles lie above Qt::UserRole, so they never collide with the roles Qt itself uses.
const int kNameRole = Qt::UserRole + 1;
const int kIdRole = Qt::UserRole + 2;
// Rows made at once, before the list has a size of its own (it opens as a pop-up later).
const int kFirstRows = 8;

} // namespace

KsMoreInfoSchoolList::KsMoreInfoSchoolList(double scale, QListWidget *list, QWidget *rowParent)
    : QObject(list)
    , m_scale(scale)
    , m_list(list)
    , m_rowParent(rowParent)
    , m_viewport(list->viewport())
{
    // The viewport is the widget whose size sets which rows are visible, so its events are the
    // ones that trigger building.
    m_viewport->installEventFilter(this);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &KsMoreInfoSchoolList::makeVisibleRows);
}

void KsMoreInfoSchoolList::fill(const QVariantList &schools, QVariantMap &settings)
{
    // The caller's settings are copied first; each row later gets this copy with its own name and
    // id put in.
    m_settings = settings;
    const QSize rowSize(px(314, m_scale), px(40, m_scale));
    for (const QVariant &element : schools) {
        const QVariantMap school = element.toMap();
        auto *item = new QListWidgetItem(m_list);
        item->setSizeHint(rowSize);
        item->setData(kNameRole, school.value(QStringLiteral("s_name")).toString());
        item->setData(kIdRole, school.value(QStringLiteral("school_id")).toString());
    }
    // Afterwards the caller's map holds the last school's name and id; an empty answer leaves the
    // map as it was.
    if (!schools.isEmpty()) {
        const QVariantMap last = schools.last().toMap();
        settings.insert(QStringLiteral("s_name"), last.value(QStringLiteral("s_name")).toString());
        settings.insert(QStringLiteral("school_id"), last.value(QStringLiteral("school_id")).toString());
    }
    // The first rows are built at once, even before the list is shown.
    makeVisibleRows();
}

bool KsMoreInfoSchoolList::eventFilter(QObject *watched, QEvent *event)
{
    // Compared by address only: events still arrive while the list is being destroyed.
    if (watched == m_viewport
        && (event->type() == QEvent::Show || event->type() == QEvent::Resize
            || event->type() == QEvent::LayoutRequest)) {
        makeVisibleRows();
    }
    return QObject::eventFilter(watched, event);
}

void KsMoreInfoSchoolList::makeVisibleRows()
{
    const int count = m_list->count();
    if (count == 0)
        return;
    const QRect area = m_list->viewport()->rect();
    QListWidgetItem *top = m_list->itemAt(area.topLeft());
    QListWidgetItem *bottom = m_list->itemAt(QPoint(area.left(), area.bottom()));
    const int first = top ? m_list->row(top) : 0;
    // At least kFirstRows rows are built; for example a 200-pixel viewport at scale 1 gives
    // 200/40+1 = 6, which is raised to 8.
    const int shown = std::max(kFirstRows, area.height() / std::max(1, px(40, m_scale)) + 1);
    // The range ends at the larger of the bottom-edge row and first+shown, capped at the last
    // item. While the viewport has no size, itemAt finds nothing, so rows 0 to 8 are built.
    const int last = std::min(count - 1, std::max(bottom ? m_list->row(bottom) : 0, first + shown));
    for (int row = first; row <= last; ++row) {
        QListWidgetItem *item = m_list->item(row);
        // Rows that already have a widget are skipped, so repeated calls from scrolling never
        // replace a row.
        if (m_list->itemWidget(item))
            continue;
        auto *schoolRow = new KsMoreInfoSchoolItemPage(m_scale, m_rowParent);
        // m_settings is reused for every row, so the name and id are overwritten here just before
        // initWidget copies the map.
        m_settings.insert(QStringLiteral("s_name"), item->data(kNameRole));
        m_settings.insert(QStringLiteral("school_id"), item->data(kIdRole));
        schoolRow->initWidget(m_settings);
        connect(schoolRow, &KsMoreInfoSchoolItemPage::sigItemSelect, this, &KsMoreInfoSchoolList::sigItemSelect);
        m_list->setItemWidget(item, schoolRow);
    }
}
