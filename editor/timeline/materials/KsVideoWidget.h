/*
 * Declares the sources page widget, which keeps its import tiles in a map keyed by source id and
 * places them, with the add tile, in a grid of m_columns columns inside a scroll area. The import
 * action reports each source by id through the slots: added, progress, loaded, mediafeed set and
 * error. The page hands sources back out through the three signals, each carrying an IKsMediafeed
 * pointer.
 */
#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

#include <memory>

class IKsMediafeed;
class KsScrollArea;
class KsVideoItemAddWidget;
class KsVideoItemWidget;
class QGridLayout;

// The sources page of the materials panel: the add tile followed by one tile per import, the
// latest first. The import action does the work; the grid shows its reports.
class KsVideoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KsVideoWidget(QWidget *parent = nullptr);

    void reLayoutVideos(int width);
    void clearSelection();
    void clearVideos();

    int columnCount() const { return m_columns; }
    // Returns nullptr for an id that has no tile, as QMap::value does for a missing key.
    KsVideoItemWidget *tile(const QString &id) const { return m_tiles.value(id); }
    // Ordered by id, as QMap keeps its keys, which need not match the order of the tiles in the
    // grid.
    QList<KsVideoItemWidget *> tiles() const { return m_tiles.values(); }
    QGridLayout *gridLayout() const { return m_grid; }
    KsScrollArea *scrollArea() const { return m_scroll; }
    KsVideoItemAddWidget *addTile() const { return m_addTile; }

signals:
    void sigToAddMediafeed(std::shared_ptr<IKsMediafeed> source);
    void sigToPreviewVideo(std::shared_ptr<IKsMediafeed> source);
    void sigToDelMediafeed(std::shared_ptr<IKsMediafeed> source);

public slots:
    void onAddClicked();
    void onItemRemove(QString index);
    void onItemRetry(QString index);
    void onHighlightExist(QString id);
    void onAddSource(QString id, QString filePath, bool local);
    void onUpdateProgress(QString id, bool local, int progress);
    void onLoadFinish(QString id, bool local);
    void onSetMediafeed(QString id, std::shared_ptr<IKsMediafeed> sourcePtr);
    void onError(QString id, int errorNum);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void initUi();
    void addVideoSource(const QString &id, const QString &filePath);
    void layoutVideoItems();
    void delVideoItemWidget(KsVideoItemWidget *tile);
    void placeAt(QWidget *widget, int position);

    int m_columns = 4;
    KsScrollArea *m_scroll = nullptr;
    QGridLayout *m_grid = nullptr;
    KsVideoItemAddWidget *m_addTile = nullptr;
    QMap<QString, KsVideoItemWidget *> m_tiles;
};
