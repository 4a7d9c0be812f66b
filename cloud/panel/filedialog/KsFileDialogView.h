/*
 * Declares the dialog's content area: three pages behind a tab widget, one shared item store, and
 * a relay for the views' signals. Callers load items with setItems or storeItems, choose list or
 * tiles with setDisplayMode, and cover the listing with showMessage, showLoginMessage or
 * showLoading until data arrives. Selection itself lives in the store; the view keeps only the
 * index text of the last multi-selection report.
 */
#pragma once

#include "FileItem.h"
#include "FileSelection.h"

#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <memory>

class KsFileDialogViewInitMode;
class KsFileDialogViewListMode;
class KsFileDialogViewThumbMode;
class KsFileItemStore;
class QMovie;
class QStringListModel;
class QTabWidget;

// The area of the file dialog that shows the current folder: the message page, the list view
// and the thumbnail view over one shared item store, with their signals relayed to the dialog.
class KsFileDialogView : public QWidget
{
    Q_OBJECT

public:
    KsFileDialogView(QWidget *parent, double scale);
    ~KsFileDialogView() override;

    void setItems(const QList<FileItem> &items);
    // Unlike setItems, leaves both views as they are.
    void storeItems(const QList<FileItem> &items);
    QList<FileItem> items() const;
    QStringList fileNames();
    QString findFileByBaseName(const QString &base);
    QStringListModel *completerModel();
    QList<FileSelection> selections() const;
    void setDisplayMode(int mode);
    void setMultiSelect(bool on);
    void selectAll(bool on);
    void setThumbnailOption(int option);
    void showMessage(bool show, const QString &text, const QPixmap &picture);
    void showLoginMessage(bool show, const QString &text, const QPixmap &picture);
    void showLoading(bool show, QMovie *movie);
    void openCurrent();

    int currentPage() const;
    // Indexes joined by '/' from the last multi-selection report; empty after opening a folder or
    // clearing every selection.
    QString lastSelection() const { return m_lastSelection; }
    KsFileDialogViewInitMode *messagePage() const { return m_messagePage; }
    KsFileDialogViewListMode *listView() const { return m_listView; }
    KsFileDialogViewThumbMode *thumbView() const { return m_thumbView; }

signals:
    void sgl_OpenDir(QString strPass, QString strPath, QString strFileNetId);
    void sgl_OpenFile(QString strPass, QString strPath, QString strFileName, QString strFileNetId);
    void sgl_SelectedFile(QString strPass, QString strPath, QString strFileName, QString strFileNetId, QString strFileNum);
    void sgl_SelectedDir(QString strPass, QString strPath, QString strFileNetId);
    void sgl_Login();
    void sgl_CancelSelAll();
    void sgl_SetUnselectAllStatus();
    void sgl_MultiUnselectAll();
    void sgl_ItemListSelectedAll(bool);
    void sgl_ItemThumbSelectedAll(bool);

private slots:
    void sltSelectedFile(QString strPass, QString strPath, QString strFileName, QString strFileNetId,
                         QString strFileNum);
    void sltMultiSelectedFile(bool bFile, QString strPass, QString strPath, QString strFileName, QString strFileNetId,
                              QString sFileNum);
    void sltOpenDir(QString strPass, QString strPath, QString strFileNetId);
    void sltSetUnselectAllStatus();
    void slt_MultiUnselectAll();

private:
    void wireViews();
    void showViewPage();

    QTabWidget *m_pages = nullptr;
    // Owned here and borrowed by both views, so it has to outlive m_pages, which holds them.
    std::unique_ptr<KsFileItemStore> m_store;
    KsFileDialogViewInitMode *m_messagePage = nullptr;
    KsFileDialogViewListMode *m_listView = nullptr;
    KsFileDialogViewThumbMode *m_thumbView = nullptr;
    // 0 means the list; setItems and showViewPage treat 1 as the tiles, setDisplayMode any nonzero
    // value.
    int m_displayMode = 0;
    QString m_lastSelection;
    double m_scale;
};
