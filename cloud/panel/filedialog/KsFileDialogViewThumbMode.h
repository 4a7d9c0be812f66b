/*
 * Declares the thumbnail view widget. It takes a borrowed KsFileItemStore and lays its entries out
 * as KsFileThumbnaiWidget tiles in a grid inside a scroll area. Tile presses, double clicks and
 * scrolling come in through its private slots and go out as the sgl_ signals. Pictures for image
 * tiles come from an owned KsThumbnailLoader, and each request is kept in m_pending under a ticket
 * until sltPictureLoaded receives that ticket. Because m_pending holds QPointers, a tile deleted
 * before its picture arrives shows up as null rather than dangling.
 */
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class KsFileItemStore;
class KsFileThumbnaiWidget;
class KsThumbnailLoader;
class QGridLayout;
class QImage;
class QScrollArea;

// Page 2 of the view switcher: the listing as tiles, five a row, with the pictures of local
// image files. Tiles are made twenty at a time as the user scrolls to the bottom.
class KsFileDialogViewThumbMode : public QWidget
{
    Q_OBJECT

public:
    KsFileDialogViewThumbMode(QWidget *parent, double scale);
    // The destructor is declared here and defined out of line because the unique_ptr member needs
    // KsThumbnailLoader to be a complete type where it is destroyed.
    ~KsFileDialogViewThumbMode() override;

    void setItemStore(KsFileItemStore *store);
    void setMultiSelect(bool on);
    void setSelectAll(bool on);
    void setThumbnailOption(int option);
    void refresh();
    void showWithSelection(const QString &selection);
    void applySelectAll();
    void openCurrent();

    // Returns a copy of the pointer list, so the caller's list does not follow later changes to
    // m_tiles.
    QList<KsFileThumbnaiWidget *> tiles() const { return m_tiles; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    // Pictures asked for and not yet shown.
    int pendingPictures() const { return m_pending.size(); }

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
    void sgl_ItemThumbSelectedAll(bool);

private slots:
    void sltSelectedStatusChanged(int nIndex, bool bSelected);
    void sltItemDoubleClick(int nIndex);
    void sltScrollBarValueChanged(int nValue);
    void sltPictureLoaded(quint64 ticket, const QImage &image);

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void styleScrollBar();
    void reload();
    void clearTiles();
    void loadTiles(int from, int to);
    void reapplySelection(int from, int to);
    void emitMultiSelection(bool bFile, const QString &passId, const QString &path, const QString &netId);

    double m_scale;
    QWidget *m_container = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QGridLayout *m_grid = nullptr;
    bool m_multiSelect = false;
    bool m_selectAll = false;
    bool m_ready = true;
    KsFileItemStore *m_store = nullptr;
    QList<KsFileThumbnaiWidget *> m_tiles;
    int m_currentTile = 0;
    int m_lastLoadedTile = 0;
    int m_page = 0;
    int m_total = 0;
    int m_thumbnailOption = 0;
    std::unique_ptr<KsThumbnailLoader> m_loader;
    // Keyed by the same ticket that sltPictureLoaded receives, so an arriving picture can be
    // matched to its tile.
    QHash<quint64, QPointer<KsFileThumbnaiWidget>> m_pending;
};
