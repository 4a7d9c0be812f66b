#pragma once

#include "KsZebTimeLineData.h"

#include <QFont>
#include <QMap>
#include <QWidget>

// The time ruler above the clip track: ticks and time labels placed through the shared scale
// model; a click asks for the play-head there.
class KsZebTimeLineWidget : public QWidget
{
    Q_OBJECT

public:
    KsZebTimeLineWidget(const double &scale, const QSize &size, const int &rightMargin, QWidget *parent = nullptr);
    ~KsZebTimeLineWidget() override;

    void setTimeLineData(const KsZebTimeLineData &data);
    void setRulerSize(const QSize &size);
    bool isZeroLabelVisible() const;
    // Label text -> x at which the last paint drew it.
    QMap<QString, double> labelPositions() const { return m_labelPositions; }

signals:
    void sigToMovePointer(const int &x);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintRuler(QPainter &painter);

    double m_scale;
    QMap<QString, double> m_labelPositions;
    KsZebTimeLineData m_model;
    QFont m_font;
};
