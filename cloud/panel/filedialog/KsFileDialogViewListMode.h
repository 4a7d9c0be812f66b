/*
 * Declares the list page. The owner sets the store with setItemStore before refresh or
 * showWithSelection, and sets the multi-select and select-all flags before a rebuild or
 * applySelectAll reads them. Signals carry an item's pass id, path, name and net id as strings,
 * and a multi-selection packs its names and indexes into '/'-joined text.
 */
#pragma once

#include <QList>
#include <QWidget>

class KsFileItemStore;
class KsFileListItemWidget;
class KsFileListWidget;
class QMouseEvent;

// Page 1 of the view switcher: the listing as rows under a name, date and size header. Rows
// are made twenty at a time as the user scrolls to the bottom.
class KsFileDialogViewListMode : public QWidget
{
    Q_OBJECT

public:
    KsFileDialogViewListMode(QWidget *parent, double scale);

    void setItemStore(KsFileItemStore *store);
    void setMultiSelect(bool on);
    void setSelectAll(bool on);
    void refresh();
    void showWithSelection(const QString &selection);
    void applySelectAll();
    void openCurrent();

    // Holds only the rows made so far, one per item on the pages loaded.
    QList<KsFileListItemWidget *> rows() const { return m_rows; }
    KsFileListWidget *list() const { return m_list; }

signals:
    void sgl_OpenDir(QString strPass, QString strPath, QString strFileNetId);
    void sgl_OpenFile(QString strPass, QString strPath, QString strFileName, QString strFileNetId);
    void sgl_SelectedFile(QString strPass, QString strPath, QString strFileName, QString strFileNetId, QString sFileNum);
    void sgl_SelectedDir(QString strPass, QString strPath, QString strFileNetId);
    void sgl_MultiSelectedFile(bool bFile, QString strPass, QString strPath, QString strFileName, QString strFileNetId,
                               QString sFileNum);
    void sgl_MultiUnselectAll();
    void sgl_CancelSelAll();
    void sgl_SetUnselectAllStatus();
    void sgl_ItemListSelectedAll(bool);

private slots:
    void sltSelectedStatusChanged(int nIndex, bool bSelected);
    void sltItemDoubleClick(int nIndex);
    void sltScrollBarValueChanged(int nValue);
    void sltListItemClicked(QMouseEvent *event);

private:
    void buildHeader();
    void styleList();
    void reload();
    void clearRows();
    void loadRows(int from, int to);
    void reapplySelection(int from, int to);
    void emitMultiSelection(bool bFile, const QString &passId, const QString &path, const QString &netId);

    // Borrowed from the owner; while it is null, loading, paging and selection do nothing.
    KsFileItemStore *m_store = nullptr;
    QList<KsFileListItemWidget *> m_rows;
    double m_scale;
    bool m_multiSelect = false;
    bool m_selectAll = false;
    // False while rows are made or restyled; the scroll slot ignores changes meanwhile.
    bool m_ready = true;
    KsFileListWidget *m_list = nullptr;
    // Index of the last toggled row, read by openCurrent; refresh resets it to 0.
    int m_currentRow = 0;
    // Index of the last row covered by paging, -1 for an empty folder.
    int m_lastLoadedRow = 0;
    int m_page = 0;
    // Item count at the last reload, used to tell whether every item is selected.
    int m_total = 0;
};
