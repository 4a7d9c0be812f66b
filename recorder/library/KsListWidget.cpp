/*
 * Shows media rows keyed by an index string and keeps a context menu and the option bar's delete
 * button in step with the selection. Each index maps to its list item and row widget; addMediaItem
 * skips duplicates, and removeMediaItem drops both the item and the row. Selection order is
 * tracked in one list shared by every KsListWidget, and the rename button shows only while that
 * list holds exactly one item. Items leave it when they are deselected or removed, or when their
 * list is destroyed. updateProgress passes outside progress on to the rows.
 */
#include "KsListWidget.h"

#include "KsFileOptWidget.h"
#include "KsListItemWidget.h"
#include "KsWidgetHelpers.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDebug>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Items in the order they became selected, shared by every list of the process.
QList<QListWidgetItem *> &selectionOrder()
{
    // Holds raw item pointers, so each removal path calls forgetSelectionOrder before an item is
    // deleted.
    static QList<QListWidgetItem *> items;
    return items;
}

// Only rows of a live list are ever reached through the order list.
KsListItemWidget *rowOf(QListWidgetItem *item)
{
    // An item taken out of its list has no listWidget, so it yields null here.
    QListWidget *list = item ? item->listWidget() : nullptr;
    return list ? qobject_cast<KsListItemWidget *>(list->itemWidget(item)) : nullptr;
}

} // namespace

KsListWidget::KsListWidget(ListType type, KsFileOptWidget *bar, QWidget *parent)
    : QListWidget(parent)
    , m_type(type)
    , m_fileOpt(bar)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    initUI();
}

KsListWidget::~KsListWidget()
{
    // This list's items must leave the shared order before they are destroyed with the list.
    for (const auto &row : qAsConst(m_rows))
        forgetSelectionOrder(row.first);
}

void KsListWidget::initUI()
{
    const double s = KsWidgetHelpers::appScaleFactor();
    auto px = [s](double v) { return KsWidgetHelpers::scaled(v, s); };

    m_menu = new QMenu(this);
    m_menu->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    m_menu->setAttribute(Qt::WA_TranslucentBackground);

    m_actPreview = new QAction(QObject::tr("ID_PREVIEW"), m_menu);
    m_actUpload = new QAction(QObject::tr("ID_UPLOAD"), m_menu);
    m_actLocate = new QAction(QObject::tr("ID_LOCATE"), m_menu);
    m_actRename = new QAction(QObject::tr("ID_RENAME"), m_menu);
    m_actSelAll = new QAction(QObject::tr("ID_SELALL"), m_menu);
    m_actDelete = new QAction(QObject::tr("ID_DEL"), m_menu);
    m_menu->addActions({ m_actPreview, m_actUpload, m_actLocate, m_actRename, m_actSelAll, m_actDelete });
    m_actSelAll->setVisible(false);

    // Video lists get an Edit entry before Upload, and the menu grows by about one 32 px item.
    if (m_type == ListVideo) {
        m_actEdit = new QAction(QObject::tr("ID_TIP_EDIT"), m_menu);
        m_menu->insertAction(m_actUpload, m_actEdit);
        m_menu->setFixedSize(px(102), px(193));
    } else {
        m_menu->setFixedSize(px(102), px(161));
    }

    // The arguments fill in order: %1 corner radius, %2 item height, %3 left padding, %4 font
    // size, all scaled.
    m_menu->setStyleSheet(QStringLiteral("QMenu{background-color:#494949;border-radius:%1px;"
                                         "font-family:\"Microsoft YaHei\";font-size:%4px;color:#ffffff;}"
                                         "QMenu::item{background:transparent;height:%2px;padding-left:%3px;"
                                         "border-radius:%1px;}"
                                         "QMenu::item:disabled{color:#848484;}"
                                         "QMenu::item:selected{background-color:#555555;}")
                              .arg(px(4))
                              .arg(px(32))
                              .arg(px(16))
                              .arg(px(14)));
}

void KsListWidget::updateActionStates()
{
    const QList<QListWidgetItem *> selected = selectedItems();
    const int n = selected.size();
    // Single-item actions need exactly one selected item; upload, delete and edit need at least
    // one.
    m_actPreview->setEnabled(n == 1);
    m_actLocate->setEnabled(n == 1);
    m_actRename->setEnabled(n == 1);
    m_actUpload->setEnabled(n >= 1);
    m_actDelete->setEnabled(n >= 1);
    if (m_actEdit)
        m_actEdit->setEnabled(n >= 1);
    if (m_fileOpt)
        m_fileOpt->pbDelete->setEnabled(n >= 1);

    bool uploading = false;
    for (QListWidgetItem *item : selected) {
        KsListItemWidget *row = rowWidget(item);
        uploading = uploading || (row && row->isUploading());
    }
    // Any uploading row in the selection disables delete, rename and upload, both in the menu and
    // on the bar.
    if (uploading) {
        m_actDelete->setEnabled(false);
        m_actRename->setEnabled(false);
        m_actUpload->setEnabled(false);
        if (m_fileOpt)
            m_fileOpt->pbDelete->setEnabled(false);
    }
}

void KsListWidget::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_menu) {
        updateActionStates();
        // exec blocks until the menu closes; the base handler runs afterwards.
        m_menu->exec(event->globalPos());
    }
    QListWidget::contextMenuEvent(event);
}

void KsListWidget::mousePressEvent(QMouseEvent *event)
{
    // A press on empty space clears the current row before the base class handles the press.
    if (!itemAt(event->pos()))
        setCurrentRow(-1);
    QListWidget::mousePressEvent(event);
}

void KsListWidget::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QListWidget::selectionChanged(selected, deselected);
    QList<QListWidgetItem *> &order = selectionOrder();
    for (const QModelIndex &index : selected.indexes()) {
        // Newly selected items join the end of the order, each only once.
        if (QListWidgetItem *item = itemFromIndex(index); item && !order.contains(item))
            order.append(item);
    }
    for (const QModelIndex &index : deselected.indexes()) {
        QListWidgetItem *item = itemFromIndex(index);
        if (!item)
            continue;
        order.removeAll(item);
        if (KsListItemWidget *row = rowWidget(item)) {
            row->setSelected(false);
            row->renameButton()->hide();
        }
    }
    // Exactly one item in the shared order shows its rename button unless it is uploading;
    // otherwise every ordered row stays selected with its rename button hidden.
    if (order.size() == 1) {
        if (KsListItemWidget *row = rowOf(order.first())) {
            row->setSelected(true);
            row->renameButton()->setVisible(!row->isUploading());
        }
    } else {
        // No renaming while several rows are selected.
        for (QListWidgetItem *item : qAsConst(order)) {
            if (KsListItemWidget *row = rowOf(item)) {
                row->setSelected(true);
                row->renameButton()->hide();
            }
        }
    }
    setFocus();
}

void KsListWidget::addMediaItem(
    const QString &index, const QString &path, qint64 sizeBytes, int durationMs, bool append)
{
    // A duplicate index is ignored and the existing row stays.
    if (m_rows.contains(index)) {
        qDebug() << "KsListWidget::addMediaItem"
                 << "already listed." << index;
        return;
    }
    auto *item = new QListWidgetItem;
    auto *row = new KsListItemWidget(index, path, sizeBytes, durationMs, this);
    row->setList(this);
    // The width is the list's current width less 6 scaled pixels; the height is the row's fixed 40
    // scaled pixels.
    item->setSizeHint(QSize(width() - KsWidgetHelpers::scaled(6, KsWidgetHelpers::appScaleFactor()), row->height()));
    connect(row, &KsListItemWidget::sigRenamed, this, &KsListWidget::sigRenamed);
    connect(row, &KsListItemWidget::sigCancelUpload, this, &KsListWidget::sigCancelUpload);
    // The row widget goes in before the item becomes current, so the selection finds it.
    if (append)
        addItem(item);
    else
        insertItem(0, item);
    setItemWidget(item, row);
    m_rows.insert(index, qMakePair(item, row));
    // A prepended item becomes current, which selects it in single selection mode.
    if (!append)
        setCurrentItem(item);
}

void KsListWidget::forgetSelectionOrder(QListWidgetItem *item)
{
    selectionOrder().removeAll(item);
}

void KsListWidget::removeMediaItem(const QString &index)
{
    const auto found = m_rows.find(index);
    if (found == m_rows.end())
        return;
    QListWidgetItem *item = found->first;
    KsListItemWidget *row = found->second;
    // The map entry and the shared-order entry go first, so nothing reaches the item while it is
    // being taken out.
    m_rows.erase(found);
    forgetSelectionOrder(item);
    removeItemWidget(item);
    // takeItem hands the item back to the caller, so it is deleted here.
    delete takeItem(this->row(item));
    // A row may be inside its own upload pause; it checks for its end after the pause.
    delete row;
}

void KsListWidget::updateProgress(const QString &index, int progress)
{
    // An unknown index is ignored.
    if (KsListItemWidget *row = rowWidget(index))
        row->onProgressChanged(progress);
}

KsListItemWidget *KsListWidget::rowWidget(QListWidgetItem *item) const
{
    return item ? qobject_cast<KsListItemWidget *>(itemWidget(item)) : nullptr;
}

KsListItemWidget *KsListWidget::rowWidget(const QString &index) const
{
    const auto found = m_rows.constFind(index);
    return found == m_rows.cend() ? nullptr : found->second;
}

KsListItemWidget *KsListWidget::overflowRowWidget() const
{
    return rowWidget(item(50));
}

void KsListWidget::unselectAll()
{
    // selectedItems returns its list once, up front, so clearing items inside the loop does not
    // change what is iterated.
    for (QListWidgetItem *item : selectedItems()) {
        item->setSelected(false);
        if (KsListItemWidget *row = rowWidget(item))
            row->setSelected(false);
    }
}
