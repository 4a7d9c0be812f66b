#pragma once

#include "KsZebSliceInfo.h"
#include "KsZebTimeLineData.h"
#include "KsZebTimelineMetaTypes.h"

#include <QImage>
#include <QMap>
#include <QPoint>
#include <QVector>
#include <QWidget>

#include <cstdint>
#include <memory>

class IKsDropData;
class KsResCollection;
class KsZebEffectWidget;

// One clip on the track: thumbnails of its visible part, its file name along the bottom, the
// selection border and its transition marker. Grabbed to move the clip; drops go to the track.
class KsZebTrackSliceWidget : public QWidget
{
    Q_OBJECT

public:
    KsZebTrackSliceWidget(
        KsResCollection *thumbnails, const KsZebTimeLineData &model, const double &scale, QWidget *parent = nullptr);
    ~KsZebTrackSliceWidget() override;

    void setData(const KsZebSliceInfo &info);
    void requestThumbImgs();
    void updateMarker();
    void positionAddMarker();
    // Off the track for the spare pool: forgets its clip and detaches.
    void resetForReuse();
    // Ready for another clip: marker hidden, selection mark off, thumbnails dropped.
    void forgetClip();
    void setSelected(bool selected, bool fromCmd);
    void setTransitionSelected(bool selected);

    std::shared_ptr<IKsCompClip> clip() const;
    std::shared_ptr<IKsCompEffect> transition() const;
    KsZebEffectWidget *marker() const;
    bool isSelected() const;
    bool isDragHover() const;
    // Time keys (µs from the clip's start) of the tiles held and of the last request.
    QList<int64_t> cachedKeys() const;
    QVector<int64_t> requestedKeys() const;
    int tileWidth() const;
    QString nameStripText() const;

public slots:
    void onImageCreated(std::shared_ptr<IKsCompClip> clip, QMap<int64_t, QImage> images);
    void onImageCreated(std::shared_ptr<IKsCompClip> clip, int64_t key, QImage image);
    void onRemoveImage();

signals:
    void sigClipEffectSelected(std::shared_ptr<IKsSerializeItem> item, int type, const int &timems,
        const bool &selected, const bool &bFromCmd);
    void sigToAddData(IKsDropData *data, int64_t time);
    void sigToAddData(IKsDropData *data, const QPoint &pos);
    void sigToAddEffect(const int &pixoffx, const IKsCompEffect::EffType_t &type);
    void sigToAddEffectByMs(const int &tmStart, const IKsCompEffect::EffType_t &type);
    void sigToChangeEffect(const int &tmStart, const int64_t &tmDuration, const IKsCompEffect::EffType_t &type);
    void sigPixelChanged(const int &pixoffset, bool bFromPoint);
    void sigDragMoveChanged(const int &pixoffset);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct Private;

    void createMarker();
    bool holds(const KsZebSliceInfo &info, int clipEndMs) const;
    bool acceptImage(int64_t key, const QImage &image);
    void startDrag(const QPoint &pos);
    void setHover(bool hover);
    int startMs() const;

    QPoint m_lastCursor;
    std::unique_ptr<Private> d;
};
