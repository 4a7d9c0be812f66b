/*
 * Shows the store's items as one row widget per item in a KsFileListWidget under a fixed header.
 * Rows are made a page of twenty at a time: reload builds the first page, and reaching the bottom
 * of the scroll bar appends the next. Selection lives in the shared store: rows copy it when they
 * are made, and clicks on rows write it back, then report either one item or the whole
 * multi-selection as '/'-joined text. m_ready is false while rows are made or restyled, so scroll
 * changes raised meanwhile do not start another page.
 */
#include "KsFileDialogViewListMode.h"

#include "KsFileDialogStyle.h"
#include "KsFileItemStore.h"
#include "KsFileListItemWidget.h"
#include "KsFileListWidget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

using KsFileDialogStyle::integer;
using KsFileDialogStyle::px;
using KsFileDialogStyle::real;

namespace {
// Rows are widgets with six labels each: a large folder is shown a page at a time.
const int kPageRows = 20;
} // namespace

KsFileDialogViewListMode::KsFileDialogViewListMode(QWidget *parent, double scale)
    : QWidget(parent)
    , m_scale(scale)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // buildHeader adds to layout(), so the layout must exist first; called before the list is
    // added, it puts the header above the list.
    buildHeader();
    m_list = new KsFileListWidget(this);
    styleList();
    layout->addWidget(m_list);

    // Paging is driven from the scroll bar; see sltScrollBarValueChanged.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &KsFileDialogViewListMode::sltScrollBarValueChanged);
    // The list reports presses with their event; the slot checks whether the press hit a row.
    connect(m_list, &KsFileListWidget::sgl_CancelSelAll, this, &KsFileDialogViewListMode::sltListItemClicked);
}

void KsFileDialogViewListMode::buildHeader()
{
    const double s = m_scale;
    auto *header = new QHBoxLayout;
    header->setSpacing(0);
    header->setContentsMargins(0, 0, 0, 0);
    const QString headerStyle = QStringLiteral("QLabel{font:%1px \"%2\";background:#ffffff;color:#333333;border:none;}")
                                    .arg(integer(12, s), QApplication::font().family());
    auto addSeparator = [this, header, s]() {
        auto *separator = new QLabel(this);
        separator->setFixedSize(px(1, s), px(18, s));
        separator->setStyleSheet(QStringLiteral("border:none; background-color:lightgray"));
        header->addWidget(separator);
    };
    auto addTitle = [this, header, s, &headerStyle](const QString &text, int width) {
        auto *title = new QLabel(QStringLiteral("  ") + text, this);
        title->setFixedSize(px(width, s), px(26, s));
        title->setStyleSheet(headerStyle);
        header->addWidget(title);
    };
    // Column widths of 260, 180 and 100 before scaling, each title two spaces in from its edge;
    // the filler after the last separator takes the remaining width.
    addTitle(tr("ID_VIDEO_NAME"), 260);
    addSeparator();
    addTitle(tr("ID_MODIFY_DATE"), 180);
    addSeparator();
    addTitle(tr("ID_ERASERSIZE_PEN"), 100);
    addSeparator();
    auto *filler = new QLabel(this);
    filler->setFixedHeight(px(26, s));
    filler->setStyleSheet(headerStyle);
    header->addWidget(filler);
    static_cast<QVBoxLayout *>(layout())->addLayout(header);
}

void KsFileDialogViewListMode::styleList()
{
    const double s = m_scale;
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSpacing(px(1, s));
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Per-pixel scrolling with a step of 10 pixels.
    m_list->verticalScrollBar()->setSingleStep(10);
    // Every row has the same height: the list lays out thousands of rows without measuring each.
    m_list->setUniformItemSizes(true);
    m_list->setStyleSheet(QStringLiteral("QListWidget{border:none;}QListWidget::item{height:%1;border:1px;}")
                              .arg(real(30, s)));
    m_list->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{width:%1px;background:#FFFFFF;padding-right:%2px;margin:0px;}"
                       "QScrollBar::handle:vertical{border-radius:%3px;width:%4px;min-height:%5px;"
                       "background:rgb(0, 0, 0, 20);}"
                       "QScrollBar::handle:vertical:hover{background:rgb(0, 0, 0, 30);}"
                       "QScrollBar::handle:vertical:pressed{background:rgb(0, 0, 0, 40);}"
                       "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;width:0px;}"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:#FFFFFF;}")
            .arg(integer(10, s), real(2, s), integer(4, s), real(8, s), integer(20, s)));
}

void KsFileDialogViewListMode::setItemStore(KsFileItemStore *store)
{
    m_store = store;
}

void KsFileDialogViewListMode::setMultiSelect(bool on)
{
    m_multiSelect = on;
}

void KsFileDialogViewListMode::setSelectAll(bool on)
{
    m_selectAll = on;
}

// Used for new contents: the current row goes back to 0 along with the page.
void KsFileDialogViewListMode::refresh()
{
    m_currentRow = 0;
    m_page = 0;
    reload();
}

// Keeps m_currentRow. Only the first page has rows after reload, so an index of 20 or more, such
// as "25" in a folder of 40, is ignored; in multi selection the rows take their state from the
// store instead.
void KsFileDialogViewListMode::showWithSelection(const QString &selection)
{
    m_page = 0;
    reload();
    m_list->verticalScrollBar()->setValue(0);
    if (m_multiSelect || selection.isEmpty())
        return;
    const int row = selection.toInt();
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows.at(row)->setSelected(true);
}

void KsFileDialogViewListMode::clearRows()
{
    // A row may be the one whose double click led to this reload: rows go once the events
    // under way have returned, and no longer speak to this view.
    for (KsFileListItemWidget *row : qAsConst(m_rows)) {
        row->disconnect(this);
        // Hidden at once, since deleteLater leaves the widget on screen until the event loop runs.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    // The list items go too, so the next loadRows starts at count 0.
    m_list->clear();
}

void KsFileDialogViewListMode::reload()
{
    clearRows();
    // m_total is fixed here for each reload and is what the all-selected test compares with. An
    // empty or missing store gives no rows and m_lastLoadedRow of -1.
    m_total = m_store ? m_store->items().size() : 0;
    const int n = qMin(m_total, kPageRows);
    loadRows(0, n);
    m_lastLoadedRow = n - 1;
}

void KsFileDialogViewListMode::loadRows(int from, int to)
{
    if (!m_store)
        return;
    m_ready = false;
    const QList<FileItem> items = m_store->items();
    const QSet<int> selected = m_store->selectedIndexSet();
    const int last = qMin(to, items.size());
    // New rows go after those already listed: for the second page, from 20 to 40 with 20 items in
    // the list, item 25 lands at list position 20 + 25 - 20 = 25.
    const int first = m_list->count();
    // The page's list items arrive in one insertion: the list re-places every row widget it
    // holds on each insertion, which made a page cost grow with the rows already made.
    if (last > from)
        m_list->model()->insertRows(first, last - from);
    for (int i = from; i < last; ++i) {
        // Made inside the list's viewport, where the list puts it anyway: one style pass, not two.
        auto *row = new KsFileListItemWidget(m_scale, m_multiSelect, m_list->viewport());
        row->setItem(items.at(i));
        row->setIndex(i);
        // Only in multi selection are rows restored from the store; single-selection marks come
        // from showWithSelection.
        if (m_multiSelect && selected.contains(i))
            row->setSelected(true);
        QListWidgetItem *listItem = m_list->item(first + i - from);
        // A width of 0 leaves the width to the list; the height matches the 30-pixel row of the
        // style sheet, both scaled.
        listItem->setSizeHint(QSize(0, px(30, m_scale)));
        m_list->setItemWidget(listItem, row);
        m_rows.append(row);
        connect(row, &KsFileListItemWidget::sglSelectedStatusChanged, this,
                &KsFileDialogViewListMode::sltSelectedStatusChanged);
        connect(row, &KsFileListItemWidget::sglItemDoubleClick, this, &KsFileDialogViewListMode::sltItemDoubleClick);
    }
    m_ready = true;
}

void KsFileDialogViewListMode::reapplySelection(int from, int to)
{
    if (!m_store)
        return;
    m_ready = false;
    const QSet<int> selected = m_store->selectedIndexSet();
    for (int i = from; i < to && i < m_rows.size(); ++i)
        m_rows.at(i)->setSelected(selected.contains(i));
    m_ready = true;
}

// Acts only when some items still have no row, no page is being built and the bar sits at its
// maximum. With 45 items the first bottom hit loads 20 to 40, the next 40 to 45, and then the rows
// equal the item count and paging stops.
void KsFileDialogViewListMode::sltScrollBarValueChanged(int nValue)
{
    if (!m_store)
        return;
    const int size = m_store->items().size();
    if (m_rows.size() == size || !m_ready || nValue != m_list->verticalScrollBar()->maximum())
        return;
    ++m_page;
    const int from = m_page * kPageRows;
    const int to = qMin(from + kPageRows, size);
    // When the recorded last row lags behind the rows made, the range already has rows and only
    // gets its selection refreshed; otherwise new rows are made.
    if (m_lastLoadedRow < m_rows.size() - 1)
        reapplySelection(from, to);
    else
        loadRows(from, to);
    m_lastLoadedRow = to - 1;
}

// m_currentRow follows the last toggled row, for openCurrent.
void KsFileDialogViewListMode::sltSelectedStatusChanged(int nIndex, bool bSelected)
{
    if (!m_store || nIndex < 0 || nIndex >= m_rows.size())
        return;
    m_currentRow = nIndex;
    const FileItem item = m_rows.at(nIndex)->item();
    if (m_multiSelect) {
        // The store is updated by index; a removal also tells the dialog that the all-selected
        // state no longer holds. Either way the whole selection is reported again.
        if (bSelected) {
            m_store->addSelection(FileSelection{nIndex, item.isFile, item.name, item.netId});
        } else {
            m_store->removeSelection(nIndex);
            emit sgl_SetUnselectAllStatus();
        }
        emitMultiSelection(item.isFile, item.passId, item.path, item.netId);
        return;
    }
    // Single selection: every other row is cleared so only nIndex stays marked, and a file or a
    // folder is reported on its own signal.
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setSelected(i == nIndex);
    if (item.isFile)
        emit sgl_SelectedFile(item.passId, item.path, item.name, item.netId, QString::number(nIndex));
    else
        emit sgl_SelectedDir(item.passId, item.path, item.netId);
}

// Names list only files, while the index text covers every selected item. Selections {0, folder
// "a"}, {2, file "b.txt"}, {3, file "c.png"} give names "b.txt/c.png" and indexes "0/2/3".
// All-selected holds only when the index text is non-empty and its count equals m_total.
void KsFileDialogViewListMode::emitMultiSelection(bool bFile, const QString &passId, const QString &path,
                                                  const QString &netId)
{
    QStringList names;
    QStringList indexes;
    const QList<FileSelection> selections = m_store->selections();
    indexes.reserve(selections.size());
    for (const FileSelection &selection : selections) {
        if (selection.isFile)
            names.append(selection.name);
        indexes.append(QString::number(selection.index));
    }
    const QString indexText = indexes.join(QLatin1Char('/'));
    emit sgl_MultiSelectedFile(bFile, passId, path, names.join(QLatin1Char('/')), netId, indexText);
    emit sgl_ItemListSelectedAll(!indexText.isEmpty() && indexes.size() == m_total);
}

// The store is cleared first, so switching select-all on adds no duplicates. Every item is then
// added, including those with no row yet; loadRows marks them when their page is made.
void KsFileDialogViewListMode::applySelectAll()
{
    if (!m_store)
        return;
    m_store->clearSelection();
    for (KsFileListItemWidget *row : qAsConst(m_rows))
        row->setSelected(m_selectAll);
    if (!m_selectAll) {
        emit sgl_MultiUnselectAll();
        return;
    }
    const QList<FileItem> items = m_store->items();
    for (int i = 0; i < items.size(); ++i) {
        const FileItem &item = items.at(i);
        m_store->addSelection(FileSelection{i, item.isFile, item.name, item.netId});
    }
    // The last item supplies the pass, path and id of the report; an empty folder gives a default
    // item, empty index text and so a false all-selected.
    const FileItem last = items.isEmpty() ? FileItem() : items.last();
    emitMultiSelection(true, last.passId, last.path, last.netId);
}

// A file is opened and a folder entered; the owning view clears its kept selection before relaying
// the folder.
void KsFileDialogViewListMode::sltItemDoubleClick(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_rows.size())
        return;
    const FileItem item = m_rows.at(nIndex)->item();
    if (item.isFile)
        emit sgl_OpenFile(item.passId, item.path, item.name, item.netId);
    else
        emit sgl_OpenDir(item.passId, item.path, item.netId);
}

void KsFileDialogViewListMode::sltListItemClicked(QMouseEvent *event)
{
    // Only a press on empty space, where no row lies, cancels the selection.
    if (!m_list->itemAt(event->pos()))
        emit sgl_CancelSelAll();
}

// Single selection opens the current row only if it is a file; a folder there does nothing. In
// multi selection the first loaded row, in row order, whose item is a file is opened.
void KsFileDialogViewListMode::openCurrent()
{
    if (!m_multiSelect) {
        if (m_currentRow >= 0 && m_currentRow < m_rows.size()) {
            const FileItem item = m_rows.at(m_currentRow)->item();
            if (item.isFile)
                emit sgl_OpenFile(item.passId, item.path, item.name, item.netId);
        }
        return;
    }
    for (KsFileListItemWidget *row : qAsConst(m_rows)) {
        const FileItem item = row->item();
        if (item.isFile) {
            emit sgl_OpenFile(item.passId, item.path, item.name, item.netId);
            return;
        }
    }
}
