#pragma once

#include "KsZebTimeLineDataPrivate.h"

#include <QExplicitlySharedDataPointer>
#include <QObject>
#include <QPointF>
#include <QString>

// The timeline's pixel <-> millisecond mapping. Copies share one state (no copy-on-write), so
// every widget holding a copy sees the master's zoom and scroll at once; only the object an
// operation is called on emits the change signal.
class KsZebTimeLineData : public QObject
{
    Q_OBJECT

public:
    KsZebTimeLineData();
    KsZebTimeLineData(const KsZebTimeLineData &other);
    KsZebTimeLineData &operator=(const KsZebTimeLineData &other);
    ~KsZebTimeLineData() override;

    KsZebZoomLevelInfo levelInfo(const int &level) const;
    QMap<int, KsZebZoomLevelInfo> levelTable() const;
    KsZebTimeLineDataPrivate *sharedData() const;

    void setGeometry(int leftPixel, int rightPixel, int startMs, int endMs);
    void reset();
    void setLength(const double &ms, const bool &keepExtent);
    void changeFactor(const double &ratio, const double &anchorMs);
    double translate(const double &offsetMs);

    QPointF mapToTime(const QPointF &pixelPoint) const;
    QPointF mapToPixel(const QPointF &timePoint) const;
    double durationOfPixels(const int &pixels) const;
    int pixelsOfDuration(const double &ms) const;
    QPointF visibleStartTime() const;
    QPointF visibleEndTime() const;

    static QString timeText(const int &ms, const int &stepMs);

signals:
    void sigFactorChanged();
    void sigDataChanged();
    void sigLengthChanged();

private:
    double timeAt(double pixel) const;
    void shift(double ms);
    void rebuildTransform();
    double translateClamped(double offsetMs);

    QExplicitlySharedDataPointer<KsZebTimeLineDataPrivate> d;
};
