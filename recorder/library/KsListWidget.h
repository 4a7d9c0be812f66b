#pragma once

#include <QListWidget>
#include <QMap>
#include <QPair>
#include <QString>

class QAction;
class QMenu;
class KsFileOptWidget;
class KsListItemWidget;

// A media list: one row widget per recorded file, kept by the file's index, with a context
// menu of file actions.
class KsListWidget : public QListWidget
{
    Q_OBJECT

public:
    enum ListType { ListVideo = 0, ListPicture = 1 };

    KsListWidget(ListType type, KsFileOptWidget *bar, QWidget *parent = nullptr);
    ~KsListWidget() override;

    void addMediaItem(const QString &index, const QString &path, qint64 sizeBytes, int durationMs, bool append);
    void removeMediaItem(const QString &index);
    void updateProgress(const QString &index, int progress);
    KsListItemWidget *rowWidget(QListWidgetItem *item) const;
    KsListItemWidget *rowWidget(const QString &index) const;
    KsListItemWidget *overflowRowWidget() const;
    void unselectAll();

    ListType listType() const { return m_type; }
    QMenu *menu() const { return m_menu; }
    // Sets the menu's actions and the bar's delete button for the current selection.
    void updateActionStates();

    // Menu actions; the list dialog connects their "triggered" signals.
    QAction *m_actPreview = nullptr;
    QAction *m_actEdit = nullptr; // video lists only
    QAction *m_actUpload = nullptr;
    QAction *m_actLocate = nullptr;
    QAction *m_actRename = nullptr;
    QAction *m_actSelAll = nullptr;
    QAction *m_actDelete = nullptr;

signals:
    void sigRenamed(QString index, QString newName);
    void sigCancelUpload(QString index);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void initUI();
    void forgetSelectionOrder(QListWidgetItem *item);

    ListType m_type;
    QMenu *m_menu = nullptr;
    KsFileOptWidget *m_fileOpt = nullptr;
    QMap<QString, QPair<QListWidgetItem *, KsListItemWidget *>> m_rows;
};
