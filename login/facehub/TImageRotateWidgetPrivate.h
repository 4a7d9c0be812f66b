#pragma once

#include <QObject>
#include <QPixmap>
#include <QPoint>

class QTimer;
class QWidget;

// The turning state of a TImageRotateWidget; owns the tick timer.
class TImageRotateWidgetPrivate : public QObject
{
    Q_OBJECT

public:
    explicit TImageRotateWidgetPrivate(QWidget *widget);

    QWidget *widget;
    int startAngle = 0;
    int offset = 0;
    int step = 10;
    QPoint centre;
    int angle = 0;
    QPixmap pixmap;
    QTimer *timer;

public slots:
    void sltTimerChangeOffsetTrigger();
};
