/*
 * Keeps the grid of source tiles. The import action's reports, keyed by id, create tiles and are
 * passed on to them. Tile requests flow back out as this widget's signals or as calls on that
 * action. The import tile holds position zero, and source tiles follow it in reverse of m_tiles'
 * value order. Positions map to cells row by row through m_columns, which is recounted from the
 * scroll area's width each time the panel is shown.
 */
#include "KsVideoWidget.h"

#include "IKsActionFactory.h"
#include "IKsClound.h"
#include "IKsMediafeed.h"
#include "KsActionSourceAdd.h"
#include "KsScrollArea.h"
#include "KsUiScale.h"
#include "KsVideoItemAddWidget.h"
#include "KsVideoItemWidget.h"

#include <QAction>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QJsonObject>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>

namespace {
// Room around each tile when the columns are counted (not scaled).
constexpr int kColumnGap = 20;

// Asks the factory for the source-add action and casts it, returning null if the cast fails.
// Callers use it with no files and no dialog to reach its signals and its onCancel and onRetry
// slots.
KsActionSourceAdd *importAction(const QStringList &files, bool showDialog)
{
    return qobject_cast<KsActionSourceAdd *>(IKsActionFactory::getInstance()->getActionSourceAdd(files, showDialog));
}
} // namespace

KsVideoWidget::KsVideoWidget(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    if (KsActionSourceAdd *add = importAction({}, false)) {
        connect(add, &KsActionSourceAdd::highlightExist, this, &KsVideoWidget::onHighlightExist);
        connect(add, &KsActionSourceAdd::addSource, this, &KsVideoWidget::onAddSource);
        connect(add, &KsActionSourceAdd::updateProgress, this, &KsVideoWidget::onUpdateProgress);
        connect(add, &KsActionSourceAdd::loadDone, this, &KsVideoWidget::onLoadFinish);
        connect(add, &KsActionSourceAdd::sourceCreated, this, &KsVideoWidget::onSetMediafeed);
        connect(add, &KsActionSourceAdd::error, this, &KsVideoWidget::onError);
    }
    initUi();
    // The import tile takes position zero, the first cell.
    placeAt(m_addTile, 0);
    connect(m_addTile, &KsVideoItemAddWidget::sgnlAddClicked, this, &KsVideoWidget::onAddClicked);
}

void KsVideoWidget::initUi()
{
    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_scroll = new KsScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("slA"));
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->verticalScrollBar()->setObjectName(QStringLiteral("slABar"));
    // The scroll bar's width is 8 × scale + 6, not a scaled base: 14 at scale one and 18 at scale
    // 1.5.
    const double scale = KsWidgetHelpers::appScaleFactor();
    m_scroll->setStyleSheet(
        QStringLiteral(
            "QWidget#slA{background-color:transparent;border:none;}QScrollBar#slABar:vertical{border:none;width:%1px;"
            "background:transparent;}QScrollBar#slABar::handle:vertical {background: #666666;border-radius: "
            "%3px;margin:%2px %2px %2px 0;}QScrollBar#slABar::add-line:vertical {width:0;height:0;}"
            "QScrollBar#slABar::sub-line:vertical {width:0;height:0;}QScrollBar#slABar::add-page:vertical, "
            "QScrollBar#slABar::sub-page:vertical{background:none;}")
            .arg(std::max(1, int(8 * scale + 6)))
            .arg(uiScaled(6))
            .arg(uiScaled(4)));
    outer->addWidget(m_scroll);

    auto *content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("wdScroll"));
    content->setStyleSheet(QStringLiteral("QWidget#wdScroll{background-color: transparent;}"));
    m_grid = new QGridLayout(content);
    m_grid->setContentsMargins(uiScaled(25), uiScaled(30), uiScaled(30), uiScaled(0));
    m_grid->setSpacing(uiScaled(10));
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll->setWidget(content);
    // The import tile is parented to the content widget, and the constructor places it in the
    // grid.
    m_addTile = new KsVideoItemAddWidget(content);
}

// Positions are row-major. With 3 columns, position 4 lands at row 1, column 1.
void KsVideoWidget::placeAt(QWidget *widget, int position)
{
    m_grid->addWidget(widget, position / m_columns, position % m_columns);
}

void KsVideoWidget::onAddClicked()
{
    if (IKsClound *cloud = IKsClound::getInstance())
        cloud->addUserActionByQueue(QStringLiteral("id_addsource_select_number"), QJsonObject());
    // Unlike a drop, this asks the action for a file dialog and passes no files.
    if (QAction *add = IKsActionFactory::getInstance()->getActionSourceAdd({}, true))
        add->trigger();
}

void KsVideoWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Every proposed drag is accepted. dropEvent keeps only the local files.
    event->acceptProposedAction();
}

void KsVideoWidget::dropEvent(QDropEvent *event)
{
    // Paths, never text: the drop's local files as the file system names them.
    QStringList paths;
    if (const QMimeData *mime = event->mimeData()) {
        for (const QUrl &url : mime->urls()) {
            if (url.isLocalFile())
                paths << url.toLocalFile();
        }
    }
    // The count covers local files only. The action is triggered even when the list is empty.
    if (IKsClound *cloud = IKsClound::getInstance()) {
        cloud->addUserActionByQueue(
            QStringLiteral("id_addsource_drag_number"), QJsonObject { { QStringLiteral("count"), paths.size() } });
    }
    if (QAction *add = IKsActionFactory::getInstance()->getActionSourceAdd(paths, false))
        add->trigger();
}

void KsVideoWidget::showEvent(QShowEvent *event)
{
    // Columns are recounted each time the panel is shown. reLayoutVideos ignores its argument.
    reLayoutVideos(-1);
    QWidget::showEvent(event);
}

void KsVideoWidget::onAddSource(QString id, QString filePath, bool local)
{
    qDebug() << "KsVideoWidget::onAddSource" << id << filePath << local;
    // A known id only renames its tile. A new id makes one.
    if (KsVideoItemWidget *tile = m_tiles.value(id)) {
        tile->setFilePath(filePath);
        return;
    }
    addVideoSource(id, filePath);
}

void KsVideoWidget::addVideoSource(const QString &id, const QString &filePath)
{
    qDebug() << "KsVideoWidget::addVideoSource" << id;
    if (m_tiles.contains(id))
        return;
    auto *tile = new KsVideoItemWidget(id, filePath, m_scroll->widget());
    connect(tile, &KsVideoItemWidget::sigToAddMediafeed, this, &KsVideoWidget::sigToAddMediafeed);
    connect(tile, &KsVideoItemWidget::sigToRemove, this, &KsVideoWidget::onItemRemove);
    connect(tile, &KsVideoItemWidget::sigToRetry, this, &KsVideoWidget::onItemRetry);
    // The connection is direct so that every tile's selection is cleared before the emitting tile
    // marks itself selected in onClickTimeout.
    connect(
        tile, &KsVideoItemWidget::sigToPreviewVideo, this,
        [this](std::shared_ptr<IKsMediafeed> source) {
            clearSelection();
            emit sigToPreviewVideo(source);
        },
        Qt::DirectConnection);
    // The tile first goes into the next free cell. layoutVideoItems below then reorders the whole
    // grid.
    placeAt(tile, m_grid->count());
    // Shown now, not when the layout gets round to it: reports for it may follow at once.
    tile->show();
    m_tiles.insert(id, tile);
    layoutVideoItems();
}

// Clears and refills the grid: the import tile at zero, then the tiles from position 1. With 3
// columns, the third tile, at position 3, starts row 1.
void KsVideoWidget::layoutVideoItems()
{
    const QList<KsVideoItemWidget *> ordered = m_tiles.values();
    for (KsVideoItemWidget *tile : ordered)
        m_grid->removeWidget(tile);
    m_grid->removeWidget(m_addTile);
    placeAt(m_addTile, 0);
    int position = 1;
    for (auto it = ordered.crbegin(); it != ordered.crend(); ++it)
        placeAt(*it, position++);
}

void KsVideoWidget::reLayoutVideos(int)
{
    qDebug() << "KsVideoWidget::reLayoutVideos";
    // At least one column: a narrow panel still shows its tiles one under another.
    const int columns = std::max(1, m_scroll->width() / (m_addTile->width() + kColumnGap));
    // With 154-pixel tiles at scale one, a 530-pixel area gives 530 / 174 = 3 columns. An
    // unchanged count leaves the grid as it is.
    if (columns == m_columns)
        return;
    m_columns = columns;
    qDebug() << "KsVideoWidget::reLayoutVideos" << "max col." << columns;
    layoutVideoItems();
}

void KsVideoWidget::onItemRemove(QString index)
{
    qDebug() << "KsVideoWidget::onItemRemove" << index;
    KsVideoItemWidget *tile = m_tiles.value(index);
    if (!tile)
        return;
    // The source is read before the tile goes. Listeners hear of it first, then the import for
    // this index is cancelled, then the tile is taken out, and only then does the factory drop the
    // source.
    const std::shared_ptr<IKsMediafeed> source = tile->source();
    emit sigToDelMediafeed(source);
    if (KsActionSourceAdd *add = importAction({}, false))
        QMetaObject::invokeMethod(add, "onCancel", Qt::DirectConnection, Q_ARG(QString, index));
    delVideoItemWidget(tile);
    m_tiles.remove(index);
    IKsActionFactory::getInstance()->removeMediafeed(source);
}

void KsVideoWidget::delVideoItemWidget(KsVideoItemWidget *tile)
{
    // Every item from the tile's layout index on is taken out and re-added at the following
    // positions, so each slides back one cell. A tile not in the grid, at index -1, is only
    // deleted.
    const int gap = m_grid->indexOf(tile);
    m_grid->removeWidget(tile);
    tile->hide();
    // The request may come from the tile's own button or menu handler, still on the stack.
    tile->deleteLater();
    if (gap < 0)
        return;
    qDebug() << "relayout video item start.";
    QList<QWidget *> after;
    while (m_grid->count() > gap) {
        QLayoutItem *item = m_grid->itemAt(gap);
        QWidget *widget = item ? item->widget() : nullptr;
        // The loop stops at the first item that holds no widget.
        if (!widget)
            break;
        m_grid->removeWidget(widget);
        after << widget;
    }
    for (QWidget *widget : qAsConst(after))
        placeAt(widget, m_grid->count());
    qDebug() << "relayout video item end.";
}

void KsVideoWidget::onItemRetry(QString index)
{
    // Only the index is passed. The action decides what a retry does.
    if (KsActionSourceAdd *add = importAction({}, false))
        QMetaObject::invokeMethod(add, "onRetry", Qt::DirectConnection, Q_ARG(QString, index));
}

void KsVideoWidget::onHighlightExist(QString id)
{
    // Reports for an id with no tile are dropped, here and in the relays below.
    if (KsVideoItemWidget *tile = m_tiles.value(id))
        tile->onHighlightExist();
}

void KsVideoWidget::onUpdateProgress(QString id, bool local, int progress)
{
    if (KsVideoItemWidget *tile = m_tiles.value(id))
        tile->showProgress(local, progress);
}

void KsVideoWidget::onLoadFinish(QString id, bool local)
{
    if (KsVideoItemWidget *tile = m_tiles.value(id))
        tile->onLoadFinish(local);
}

void KsVideoWidget::onSetMediafeed(QString id, std::shared_ptr<IKsMediafeed> sourcePtr)
{
    qDebug() << "KsVideoWidget::onSetMediafeed" << id << sourcePtr.get();
    if (KsVideoItemWidget *tile = m_tiles.value(id))
        tile->setSource(sourcePtr);
}

void KsVideoWidget::onError(QString id, int errorNum)
{
    qDebug() << "KsVideoWidget::onError" << id << errorNum;
    KsVideoItemWidget *tile = m_tiles.value(id);
    if (!tile)
        return;
    // Error 4 removes the tile just as a user delete would. Any other number goes to the tile.
    if (errorNum == 4)
        onItemRemove(id);
    else
        tile->onError(errorNum);
}

void KsVideoWidget::clearSelection()
{
    // Every tile is unselected, including one the pointer is over, which keeps its border through
    // hover.
    for (KsVideoItemWidget *tile : qAsConst(m_tiles))
        tile->clearSelected();
}

void KsVideoWidget::clearVideos()
{
    // Deletion is deferred as in delVideoItemWidget. Unlike onItemRemove, this sends no signal,
    // calls no action and leaves the import tile in place.
    for (KsVideoItemWidget *tile : qAsConst(m_tiles)) {
        m_grid->removeWidget(tile);
        tile->hide();
        tile->deleteLater();
    }
    m_tiles.clear();
}
