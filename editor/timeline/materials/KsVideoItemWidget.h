/*
 * Declares the source tile that the grid creates per import id and feeds with progress, finish,
 * error and source reports. The tile answers with signals for adding, previewing, removing or
 * retrying. Its mouse handlers share press, double-click and timer state to tell a click from a
 * double click or a drag.
 */
#pragma once

#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

class IKsMediafeed;
class KsLoadingWidget;
class QAction;
class QLabel;
class QPushButton;
class QTimer;

// One imported source video: follows its import from the first report to a ready source with
// thumbnail and tooltip, or to an error; from a ready tile the user previews, adds or drags it.
class KsVideoItemWidget : public QWidget
{
    Q_OBJECT
public:
    // index is the key the grid and the import action use for this tile. filePath gives the name
    // shown under the thumbnail.
    KsVideoItemWidget(const QString &index, const QString &filePath, QWidget *parent = nullptr);
    ~KsVideoItemWidget() override;

    // Makes the tile ready: it stores the source, marks the tile loaded, stops the loading widget
    // and takes the thumbnail and tooltip.
    void setSource(const std::shared_ptr<IKsMediafeed> &source);
    void setFilePath(const QString &path);
    // This is null until setSource supplies a source.
    std::shared_ptr<IKsMediafeed> source() const { return m_source; }
    void clearSelected();

    QString index() const { return m_index; }
    QString filePath() const { return m_filePath; }
    // 0 means no error. onError sets it, and any progress or finish report clears it.
    int errorNumber() const { return m_errorNum; }
    bool isLoaded() const { return m_loaded; }
    bool isSelected() const { return m_selected; }
    KsLoadingWidget *loadingWidget() const { return m_loading; }
    // The grid relays a progress report as the tile's own slot does.
    void showProgress(bool local, int progress);

    static QString sizeText(qint64 bytes);
    static QString toolTipText(const QString &filePath, qint64 durationMs, qint64 bytes);

signals:
    // These carry m_source, which is null until setSource.
    void sigToAddMediafeed(std::shared_ptr<IKsMediafeed> ptr);
    void sigToPreviewVideo(std::shared_ptr<IKsMediafeed> ptr);
    // These carry the tile's index, so the grid can find the tile and the import.
    void sigToRemove(QString index);
    void sigToRetry(QString index);

public slots:
    void onHighlightExist();
    void onUpdateProgress(bool local, int progress);
    void onLoadFinish(bool local);
    void onError(int errornum);
    void onAddClicked();
    void onDelClicked();
    void onRetryClicked();
    void onMenuTriggered(QAction *action);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private slots:
    void onClickTimeout();
    void onHighlightTimeout();

private:
    void initUi();
    void updateState();
    void updateBorder();
    void setBorder(bool lit);
    void showFileName();
    void startDrag();

    QString m_index;
    QString m_filePath;
    std::shared_ptr<IKsMediafeed> m_source;
    QMap<int, QString> m_errorTexts;
    bool m_pressed = false;
    // Set by a double click so that the delayed single click does nothing.
    bool m_doubleClicked = false;
    // The press point that the drag threshold is measured from.
    QPoint m_pressPos;
    QTimer *m_clickTimer = nullptr;
    QTimer *m_highlightTimer = nullptr;
    int m_errorNum = 0;
    // Gates the add button, preview, drag, double click and context menu.
    bool m_loaded = false;
    // Set by a click that previews. Only clearSelected clears it.
    bool m_selected = false;
    bool m_hovered = false;
    // The last good thumbnail, kept for the label and the drag picture.
    QPixmap m_thumbnail;
    KsLoadingWidget *m_loading = nullptr;
    QLabel *m_thumbBack = nullptr;
    bool m_borderLit = false; // the sheet m_thumbBack carries
    QLabel *m_thumb = nullptr;
    QLabel *m_fileName = nullptr;
    QPushButton *m_retry = nullptr;
    QPushButton *m_addBtn = nullptr;
    QPushButton *m_delBtn = nullptr;
};
