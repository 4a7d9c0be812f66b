#pragma once

#include <QColor>
#include <QRectF>
#include <QStringList>

class QPainter;

// What a guide picture draws over a grab of the program's window: a ring round the control
// the step is about, the step's number beside it, and the step's words on a dark card.
class GuideMarks
{
public:
    static const QColor &accent();
    // A rounded ring a little outside the control.
    static void ring(QPainter &painter, const QRectF &control, qreal width);
    // The step number in a filled disc centred on centre.
    static void badge(QPainter &painter, const QPointF &centre, qreal radius, int number);
    // A title line and smaller lines under it, left-aligned in box, on a dark rounded card
    // when card is true.
    static void words(QPainter &painter, const QRectF &box, qreal titlePixels, const QString &title,
        const QStringList &lines, bool card);
};
