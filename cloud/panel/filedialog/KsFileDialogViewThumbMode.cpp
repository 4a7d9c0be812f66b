/*
 * Shows the store's items as tiles in a five-column grid inside a scroll area, twenty tiles per
 * page, adding a page when the scroll bar reaches its bottom as the list view does. Each tile with
 * an image path asks the thumbnail loader for a picture, and the returned ticket is kept in
 * m_pending; the loader answers through a queued signal, and the picture goes to the tile under
 * that ticket. Clearing the tiles cancels the requests and forgets the tickets, so late answers
 * find nothing. Selection lives in the shared store and is reported in the same form as the list
 * view's, with sgl_ItemThumbSelectedAll for the all-selected state.
 */
#include "KsFileDialogViewThumbMode.h"

#include "KsFileDialogStyle.h"
#include "KsFileItemStore.h"
#include "KsFileThumbnaiWidget.h"
#include "KsThumbnailLoader.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using KsFileDialogStyle::integer;
using KsFileDialogStyle::px;
using KsFileDialogStyle::real;

namespace {
// Tiles read image files: a large folder is shown a page at a time.
const int kPageTiles = 20;
// A tile's cell is its item index divided by 5 for the row and the remainder for the column: index
// 23 goes to row 4, column 3.
const int kColumns = 5;
// The container is fitted to the scroll area once the page has its final width.
const int kFitDelayMs = 100;
} // namespace

KsFileDialogViewThumbMode::KsFileDialogViewThumbMode(QWidget *parent, double scale)
    : QWidget(parent)
    , m_scale(scale)
    , m_loader(std::make_unique<KsThumbnailLoader>())
{
    const double s = scale;
    m_container = new QWidget(this);
    m_container->setObjectName(QStringLiteral("thumbnail"));
    m_container->setStyleSheet(QStringLiteral("QWidget#thumbnail{background-color:white; border:0px solid red}"));
    m_grid = new QGridLayout;
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_grid->setSpacing(px(20, s));
    m_container->setLayout(m_grid);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollarea"));
    // Scrolling is vertical only; showEvent fixes the container's width to the area.
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setWidget(m_container);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setStyleSheet(QStringLiteral("QScrollArea#scrollarea{background:transparent;border:0px solid blue;}"));
    styleScrollBar();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scrollArea);

    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &KsFileDialogViewThumbMode::sltScrollBarValueChanged);
    // Queued, so sltPictureLoaded runs in this widget's thread from the event loop rather than
    // inside the loader's emit.
    connect(m_loader.get(), &KsThumbnailLoader::sigLoaded, this, &KsFileDialogViewThumbMode::sltPictureLoaded,
            Qt::QueuedConnection);
}

KsFileDialogViewThumbMode::~KsFileDialogViewThumbMode()
{
    // The loader's thread ends before the tiles and the view it answers go.
    m_loader.reset();
}

void KsFileDialogViewThumbMode::styleScrollBar()
{
    const double s = m_scale;
    m_scrollArea->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{width:%1px;background:#FFFFFF;margin:0px;padding-top:0px;"
                       "padding-bottom:0px;padding-right:%2px;}"
                       "QScrollBar::handle:vertical{border-radius:%3px;width:%4px;min-height:%5px;"
                       "background:rgb(0, 0, 0, 20);}"
                       "QScrollBar::handle:vertical:hover{background:rgb(0, 0, 0, 30);}"
                       "QScrollBar::handle:vertical:pressed{background:rgb(0, 0, 0, 40);}"
                       "QScrollBar::add-line:vertical{height:0px;width:0px;}"
                       "QScrollBar::sub-line:vertical{height:0px;width:0px;}"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:#FFFFFF;}")
            .arg(integer(10, s), real(2, s), integer(4, s), real(8, s), integer(20, s)));
}

void KsFileDialogViewThumbMode::setItemStore(KsFileItemStore *store)
{
    m_store = store;
}

void KsFileDialogViewThumbMode::setMultiSelect(bool on)
{
    m_multiSelect = on;
}

void KsFileDialogViewThumbMode::setSelectAll(bool on)
{
    m_selectAll = on;
}

void KsFileDialogViewThumbMode::setThumbnailOption(int option)
{
    m_thumbnailOption = option;
}

void KsFileDialogViewThumbMode::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each show starts its own timer. With a 700-pixel scroll area at scale 1.5, the container
    // becomes 700 - 18 = 682 pixels wide.
    QTimer::singleShot(kFitDelayMs, this, [this] {
        m_container->setFixedWidth(static_cast<int>(m_scrollArea->width() - 12 * m_scale));
    });
}

// Every press that reaches this widget emits sgl_CancelSelAll before the base handling runs.
void KsFileDialogViewThumbMode::mousePressEvent(QMouseEvent *event)
{
    emit sgl_CancelSelAll();
    QWidget::mousePressEvent(event);
}

void KsFileDialogViewThumbMode::refresh()
{
    m_currentTile = 0;
    m_page = 0;
    reload();
}

// As in the list view, only the first page has tiles after reload, so larger indexes are ignored;
// m_currentTile is kept.
void KsFileDialogViewThumbMode::showWithSelection(const QString &selection)
{
    m_page = 0;
    reload();
    m_scrollArea->verticalScrollBar()->setValue(0);
    if (m_multiSelect || selection.isEmpty())
        return;
    const int index = selection.toInt();
    if (index >= 0 && index < m_tiles.size())
        m_tiles.at(index)->setSelected(true);
}

void KsFileDialogViewThumbMode::clearTiles()
{
    // A tile may be the one whose double click led to this reload: tiles go once the events
    // under way have returned, and pictures still being read for them are dropped.
    m_loader->cancelAll();
    m_pending.clear();
    // takeAt(0) until it returns null empties the grid; each layout item is deleted now and its
    // widget later.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->disconnect(this);
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_tiles.clear();
}

void KsFileDialogViewThumbMode::reload()
{
    clearTiles();
    // As in the list view, m_total is fixed here, and an empty folder leaves m_lastLoadedTile at
    // -1.
    m_total = m_store ? m_store->items().size() : 0;
    const int n = qMin(m_total, kPageTiles);
    loadTiles(0, n);
    m_lastLoadedTile = n - 1;
}

void KsFileDialogViewThumbMode::loadTiles(int from, int to)
{
    if (!m_store)
        return;
    m_ready = false;
    const QList<FileItem> items = m_store->items();
    const QSet<int> selected = m_store->selectedIndexSet();
    // Pictures are asked for at an edge of 86 pixels before scaling.
    const double pictureEdge = 86 * m_scale;
    for (int i = from; i < to && i < items.size(); ++i) {
        auto *tile = new KsFileThumbnaiWidget(items.at(i), m_thumbnailOption, this, m_scale);
        tile->setIndex(i);
        if (m_multiSelect) {
            // Tiles become checkable only in multi selection, where the store's selection is
            // copied onto them.
            tile->setCheckable(true);
            if (selected.contains(i))
                tile->setSelected(true);
        }
        m_grid->addWidget(tile, i / kColumns, i % kColumns);
        m_tiles.append(tile);
        connect(tile, &KsFileThumbnaiWidget::sglSelectedStatusChanged, this,
                &KsFileDialogViewThumbMode::sltSelectedStatusChanged);
        connect(tile, &KsFileThumbnaiWidget::sglItemDoubleClick, this, &KsFileDialogViewThumbMode::sltItemDoubleClick);
        const QString imagePath = tile->imagePath();
        // Tiles without an image path make no request and get no picture from the loader.
        if (!imagePath.isEmpty())
            m_pending.insert(m_loader->request(imagePath, pictureEdge), tile);
    }
    m_ready = true;
}

void KsFileDialogViewThumbMode::sltPictureLoaded(quint64 ticket, const QImage &image)
{
    // A ticket is taken out once, so a repeated or unknown ticket finds an empty entry and nothing
    // is set. clearTiles empties the map before its tiles are deleted, so answers for removed
    // tiles find no entry.
    const QPointer<KsFileThumbnaiWidget> tile = m_pending.take(ticket);
    if (tile)
        tile->setImage(image);
}

void KsFileDialogViewThumbMode::reapplySelection(int from, int to)
{
    if (!m_store)
        return;
    m_ready = false;
    const QSet<int> selected = m_store->selectedIndexSet();
    for (int i = from; i < to && i < m_tiles.size(); ++i)
        m_tiles.at(i)->setSelected(selected.contains(m_tiles.at(i)->index()));
    m_ready = true;
}

// Same paging rule as the list: with 45 items, bottom hits load 20 to 40, then 40 to 45, then
// stop.
void KsFileDialogViewThumbMode::sltScrollBarValueChanged(int nValue)
{
    if (!m_store)
        return;
    const int size = m_store->items().size();
    if (m_tiles.size() == size || !m_ready || nValue != m_scrollArea->verticalScrollBar()->maximum())
        return;
    ++m_page;
    const int from = m_page * kPageTiles;
    const int to = qMin(from + kPageTiles, size);
    if (m_lastLoadedTile < m_tiles.size() - 1)
        reapplySelection(from, to);
    else
        loadTiles(from, to);
    m_lastLoadedTile = to - 1;
}

// m_currentTile follows the last toggled tile, for openCurrent. Multi selection updates the store
// by index and reports the whole selection; single selection clears every other tile and reports
// the file or folder on its own signal.
void KsFileDialogViewThumbMode::sltSelectedStatusChanged(int nIndex, bool bSelected)
{
    if (!m_store || nIndex < 0 || nIndex >= m_tiles.size())
        return;
    m_currentTile = nIndex;
    const FileItem item = m_tiles.at(nIndex)->item();
    if (m_multiSelect) {
        if (bSelected) {
            m_store->addSelection(FileSelection{nIndex, item.isFile, item.name, item.netId});
        } else {
            m_store->removeSelection(nIndex);
            emit sgl_SetUnselectAllStatus();
        }
        emitMultiSelection(item.isFile, item.passId, item.path, item.netId);
        return;
    }
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles.at(i)->setSelected(i == nIndex);
    if (item.isFile)
        emit sgl_SelectedFile(item.passId, item.path, item.name, item.netId, QString::number(nIndex));
    else
        emit sgl_SelectedDir(item.passId, item.path, item.netId);
}

// Names list only files, the index text every selected item, both joined by '/'; the all-selected
// report goes out on the thumbnail signal.
void KsFileDialogViewThumbMode::emitMultiSelection(bool bFile, const QString &passId, const QString &path,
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
    emit sgl_ItemThumbSelectedAll(!indexText.isEmpty() && indexes.size() == m_total);
}

// Clears the store, marks or unmarks every tile made so far, then on select-all adds every item,
// also those on pages not yet made, which loadTiles marks from the store.
void KsFileDialogViewThumbMode::applySelectAll()
{
    if (!m_store)
        return;
    m_store->clearSelection();
    for (KsFileThumbnaiWidget *tile : qAsConst(m_tiles))
        tile->setSelected(m_selectAll);
    if (!m_selectAll) {
        emit sgl_MultiUnselectAll();
        return;
    }
    const QList<FileItem> items = m_store->items();
    for (int i = 0; i < items.size(); ++i) {
        const FileItem &item = items.at(i);
        m_store->addSelection(FileSelection{i, item.isFile, item.name, item.netId});
    }
    // An empty folder gives a default item, empty index text and a false all-selected.
    const FileItem last = items.isEmpty() ? FileItem() : items.last();
    emitMultiSelection(true, last.passId, last.path, last.netId);
}

// A file is opened and a folder entered.
void KsFileDialogViewThumbMode::sltItemDoubleClick(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_tiles.size())
        return;
    const FileItem item = m_tiles.at(nIndex)->item();
    if (item.isFile)
        emit sgl_OpenFile(item.passId, item.path, item.name, item.netId);
    else
        emit sgl_OpenDir(item.passId, item.path, item.netId);
}

// Single selection opens the current tile only if it is a file; multi selection opens the first
// tile, in tile order, whose item is a file.
void KsFileDialogViewThumbMode::openCurrent()
{
    if (!m_multiSelect) {
        if (m_currentTile >= 0 && m_currentTile < m_tiles.size()) {
            const FileItem item = m_tiles.at(m_currentTile)->item();
            if (item.isFile)
                emit sgl_OpenFile(item.passId, item.path, item.name, item.netId);
        }
        return;
    }
    for (KsFileThumbnaiWidget *tile : qAsConst(m_tiles)) {
        const FileItem item = tile->item();
        if (item.isFile) {
            emit sgl_OpenFile(item.passId, item.path, item.name, item.netId);
            return;
        }
    }
}
