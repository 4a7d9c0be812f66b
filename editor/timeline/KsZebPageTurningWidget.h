#pragma once

#include "KsZebTimeLineData.h"

#include <QRect>
#include <QWidget>

class BarWidget;

// The timeline's horizontal scroll bar. It scrolls nothing itself: it turns bar movements into
// timeline pixel offsets and redraws the bar when asked.
class KsZebPageTurningWidget : public QWidget
{
    Q_OBJECT

public:
    KsZebPageTurningWidget(const KsZebTimeLineData &data, const double &scale, QWidget *parent = nullptr);
    ~KsZebPageTurningWidget() override;

    bool isBarVisible() const;
    bool isBarAtEnd() const;
    QRect barGeometry() const;

public slots:
    void updateScrollBar();
    void onMovePixel(const int &pixoffset);
    void onMovePixelFromPoint(const int &pixoffset);

signals:
    void sigPageChanged(const int &offset);
    void sigPixelChanged(const int &pixoffset, bool bFromPoint);
    void sigToCompleteMove();

private:
    int timelineOffset(int barOffset) const;

    double m_scale;
    KsZebTimeLineData m_model;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    BarWidget *m_bar = nullptr; // child of the back widget
};
