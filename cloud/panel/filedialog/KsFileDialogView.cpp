/*
 * Hosts three pages in a tab widget whose tab bar takes no room: the message page, the list view
 * and the thumbnail view, the last two reading one KsFileItemStore owned here. The dialog feeds
 * folder contents through setItems, which fills the store and rebuilds the view that m_displayMode
 * names, and it switches pages through setDisplayMode and the show methods. The signals of both
 * views pass through wireViews to one set of outgoing signals, some by way of slots that keep
 * m_lastSelection, the index text of the last multi-selection report. The store must outlive the
 * views, and the destructor keeps that order.
 */
#include "KsFileDialogView.h"

#include "KsFileDialogViewInitMode.h"
#include "KsFileDialogViewListMode.h"
#include "KsFileDialogViewThumbMode.h"
#include "KsFileItemStore.h"

#include <QHBoxLayout>
#include <QStringListModel>
#include <QTabWidget>

namespace {
// The values follow the order of the addTab calls below, so they double as tab indexes, and
// currentPage returns them unchanged.
enum Page { MessagePage = 0, ListPage = 1, ThumbPage = 2 };
}

KsFileDialogView::KsFileDialogView(QWidget *parent, double scale)
    : QWidget(parent)
    , m_scale(scale)
{
    // The store is made before the views and handed to both as a borrowed pointer, so the list and
    // the tiles show and select the same items.
    m_store = std::make_unique<KsFileItemStore>();
    m_messagePage = new KsFileDialogViewInitMode(this, scale);
    m_listView = new KsFileDialogViewListMode(this, scale);
    m_thumbView = new KsFileDialogViewThumbMode(this, scale);
    m_listView->setItemStore(m_store.get());
    m_thumbView->setItemStore(m_store.get());

    // Pages change only by code: the tab bar takes no room.
    m_pages = new QTabWidget(this);
    m_pages->setStyleSheet(QStringLiteral("QTabBar::tab{height:0px;width:0px;border:none;padding:0px;margin:0px;}"
                                          "QTabWidget::tab-bar{height:0px;}"
                                          "QTabWidget::pane{border:none;background:#FFFFFF;}"));
    m_pages->addTab(m_messagePage, QString());
    m_pages->addTab(m_listView, QString());
    m_pages->addTab(m_thumbView, QString());

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pages);
    wireViews();
}

// m_store is a member, destroyed after this body but before the QWidget base deletes its children;
// deleting the tab widget here removes the views while the store they point to still exists.
KsFileDialogView::~KsFileDialogView()
{
    // The views borrow the store: they go first.
    delete m_pages;
    m_pages = nullptr;
}

void KsFileDialogView::wireViews()
{
    using List = KsFileDialogViewListMode;
    using Thumb = KsFileDialogViewThumbMode;
    using View = KsFileDialogView;
    // The login click goes straight through as sgl_Login.
    connect(m_messagePage, &KsFileDialogViewInitMode::sgl_Login, this, &View::sgl_Login);

    // Opening a folder passes through sltOpenDir, so the old folder's selection indexes are
    // dropped before the dialog hears of it.
    connect(m_listView, &List::sgl_OpenDir, this, &View::sltOpenDir);
    connect(m_listView, &List::sgl_OpenFile, this, &View::sgl_OpenFile);
    connect(m_listView, &List::sgl_SelectedDir, this, &View::sgl_SelectedDir);
    // Single and multiple selection from both views meet in the same two slots, so the dialog sees
    // one stream whichever view is shown.
    connect(m_listView, &List::sgl_SelectedFile, this, &View::sltSelectedFile);
    connect(m_listView, &List::sgl_MultiSelectedFile, this, &View::sltMultiSelectedFile);
    connect(m_listView, &List::sgl_MultiUnselectAll, this, &View::slt_MultiUnselectAll);
    connect(m_listView, &List::sgl_SetUnselectAllStatus, this, &View::sltSetUnselectAllStatus);
    connect(m_listView, &List::sgl_CancelSelAll, this, &View::sgl_CancelSelAll);
    // The list and the thumbnail view report that every item is selected on separate signals, and
    // they stay separate here.
    connect(m_listView, &List::sgl_ItemListSelectedAll, this, &View::sgl_ItemListSelectedAll);

    connect(m_thumbView, &Thumb::sgl_SelectedFile, this, &View::sltSelectedFile);
    connect(m_thumbView, &Thumb::sgl_MultiSelectedFile, this, &View::sltMultiSelectedFile);
    connect(m_thumbView, &Thumb::sgl_CancelSelAll, this, &View::sgl_CancelSelAll);
    connect(m_thumbView, &Thumb::sgl_OpenDir, this, &View::sltOpenDir);
    connect(m_thumbView, &Thumb::sgl_OpenFile, this, &View::sgl_OpenFile);
    connect(m_thumbView, &Thumb::sgl_SetUnselectAllStatus, this, &View::sltSetUnselectAllStatus);
    connect(m_thumbView, &Thumb::sgl_MultiUnselectAll, this, &View::slt_MultiUnselectAll);
    connect(m_thumbView, &Thumb::sgl_ItemThumbSelectedAll, this, &View::sgl_ItemThumbSelectedAll);
    // A folder chosen among the tiles is the chosen folder of a save, as in the list.
    connect(m_thumbView, &Thumb::sgl_SelectedDir, this, &View::sgl_SelectedDir);
}

// Fills the store, then rebuilds only the view of the current mode; the other view keeps its old
// rows until setDisplayMode or its own refresh rebuilds it from the store.
void KsFileDialogView::setItems(const QList<FileItem> &items)
{
    m_store->setItems(items);
    if (m_displayMode == 1)
        m_thumbView->refresh();
    else
        m_listView->refresh();
}

// Replaces the store's items without rebuilding either view; rows already shown keep their old
// items until a later refresh or setDisplayMode.
void KsFileDialogView::storeItems(const QList<FileItem> &items)
{
    m_store->setItems(items);
}

QList<FileItem> KsFileDialogView::items() const
{
    return m_store->items();
}

QStringList KsFileDialogView::fileNames()
{
    return m_store->fileNames();
}

// Compares the text before the first dot of each stored name: for "report.final.pdf" that is
// "report". Returns the first match in store order, or an empty string when nothing matches.
QString KsFileDialogView::findFileByBaseName(const QString &base)
{
    const QStringList names = m_store->fileNames();
    for (const QString &name : names) {
        if (name.section(QLatin1Char('.'), 0, 0) == base)
            return name;
    }
    return QString();
}

// The model comes from the store; each call refills it with the current names, so a completer
// built on it follows the last setItems.
QStringListModel *KsFileDialogView::completerModel()
{
    QStringListModel *model = m_store->completerModel();
    model->setStringList(m_store->fileNames());
    return model;
}

QList<FileSelection> KsFileDialogView::selections() const
{
    return m_store->selections();
}

// Returns a Page value: 0 for the message page, 1 for the list, 2 for the tiles.
int KsFileDialogView::currentPage() const
{
    return m_pages->currentIndex();
}

// Leaves the message page for the view of the current mode; only mode 1 picks the tiles.
void KsFileDialogView::showViewPage()
{
    m_pages->setCurrentIndex(m_displayMode == 1 ? ThumbPage : ListPage);
}

// Any nonzero mode shows the tiles here, while setItems and showViewPage test for 1. The chosen
// view is rebuilt from the store, scrolled to the top and, in single selection, given back the
// item named in m_lastSelection.
void KsFileDialogView::setDisplayMode(int mode)
{
    m_displayMode = mode;
    if (mode != 0) {
        m_thumbView->showWithSelection(m_lastSelection);
        m_pages->setCurrentIndex(ThumbPage);
    } else {
        m_listView->showWithSelection(m_lastSelection);
        m_pages->setCurrentIndex(ListPage);
    }
}

// Only stores the flag in each view; rows already made keep their old kind until the next rebuild.
void KsFileDialogView::setMultiSelect(bool on)
{
    m_listView->setMultiSelect(on);
    m_thumbView->setMultiSelect(on);
}

// Both views learn the flag so a later switch rebuilds with it, but only the shown view applies
// it, so the store is cleared and refilled once.
void KsFileDialogView::selectAll(bool on)
{
    m_listView->setSelectAll(on);
    m_thumbView->setSelectAll(on);
    if (m_displayMode == 1)
        m_thumbView->applySelectAll();
    else
        m_listView->applySelectAll();
}

void KsFileDialogView::setThumbnailOption(int option)
{
    m_thumbView->setThumbnailOption(option);
}

// Hiding returns to the view page without touching the message page's contents. Showing first
// clears the store's selection, since the listing is no longer on screen to select from.
void KsFileDialogView::showMessage(bool show, const QString &text, const QPixmap &picture)
{
    if (!show) {
        showViewPage();
        return;
    }
    m_store->clearSelection();
    m_messagePage->showMessage(true, text, picture);
    m_pages->setCurrentIndex(MessagePage);
}

void KsFileDialogView::showLoginMessage(bool show, const QString &text, const QPixmap &picture)
{
    if (!show) {
        showViewPage();
        return;
    }
    m_store->clearSelection();
    m_messagePage->showLoginMessage(true, text, picture);
    m_pages->setCurrentIndex(MessagePage);
}

// Same pattern as showMessage; the movie is passed on to the message page, not kept here.
void KsFileDialogView::showLoading(bool show, QMovie *movie)
{
    if (!show) {
        showViewPage();
        return;
    }
    m_store->clearSelection();
    m_messagePage->showLoading(true, movie);
    m_pages->setCurrentIndex(MessagePage);
}

// On the message page there is nothing to open, and the call does nothing.
void KsFileDialogView::openCurrent()
{
    const int page = m_pages->currentIndex();
    if (page == ListPage)
        m_listView->openCurrent();
    else if (page == ThumbPage)
        m_thumbView->openCurrent();
}

void KsFileDialogView::sltSelectedFile(QString strPass, QString strPath, QString strFileName, QString strFileNetId,
                                       QString strFileNum)
{
    emit sgl_SelectedFile(strPass, strPath, strFileName, strFileNetId, strFileNum);
}

// Views report a multi-selection with the file names joined by '/' in strFileName and the indexes
// joined by '/' in sFileNum. The index text is kept for setDisplayMode; the dialog hears of it
// only when the toggled item was a file, and then through sgl_SelectedFile.
void KsFileDialogView::sltMultiSelectedFile(bool bFile, QString strPass, QString strPath, QString strFileName,
                                            QString strFileNetId, QString sFileNum)
{
    m_lastSelection = sFileNum;
    if (bFile)
        emit sgl_SelectedFile(strPass, strPath, strFileName, strFileNetId, sFileNum);
}

// The kept indexes belong to the folder being left, so they are cleared before the dialog opens
// the new one.
void KsFileDialogView::sltOpenDir(QString strPass, QString strPath, QString strFileNetId)
{
    m_lastSelection.clear();
    emit sgl_OpenDir(strPass, strPath, strFileNetId);
}

void KsFileDialogView::sltSetUnselectAllStatus()
{
    emit sgl_SetUnselectAllStatus();
}

// Clearing every selection also empties the kept index text.
void KsFileDialogView::slt_MultiUnselectAll()
{
    m_lastSelection.clear();
    emit sgl_MultiUnselectAll();
}
