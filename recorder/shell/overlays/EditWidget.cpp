/*
 * Implements the area-selection surface. A left press starts a drag in the private state, and each
 * move stretches the selection's bottom-right corner and repaints. The release normalises the
 * rectangle, grows it to the minimum size, clears the on-screen selection and emits
 * sigAreaSelected. Moves without a drag emit sigMouseMove instead. Each paint dims everything
 * outside the selection, draws the crosshair at the cursor and outlines the selection, with x
 * clipped to the primary screen's width taken once at construction.
 */
#include "EditWidget.h"

#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

class EditWidgetPrivate
{
public:
    EditWidgetPrivate(EditWidget *widget, double s)
        : q_ptr(widget)
        , scale(s)
        , minimumSize(int(408 * s), int(233 * s))
    { }

    EditWidget *q_ptr;
    double scale;
    // The smallest rectangle a release reports, for example 612 x 349 at scale 1.5.
    QSize minimumSize;
    QRect selection;
    bool dragging = false;
    // Crosshair centre; paintEvent overwrites it from the real cursor position on every paint.
    QPoint point;
};

namespace {

const QColor kLineColour(QStringLiteral("#f24644"));

QRect centredRect(double cx, double cy, int w, int h)
{
    // For example, cx 100 and w 32 give a left edge of 84, so the rectangle is centred on cx.
    return QRect(int(cx - w / 2.0), int(cy - h / 2.0), w, h);
}

} // namespace

EditWidget::EditWidget(const double &scale, QWidget *parent)
    : QWidget(parent)
    , m_screenGeometry(QGuiApplication::primaryScreen()->geometry())
    , d_ptr(new EditWidgetPrivate(this, scale))
{
    qDebug() << "EditWidget::EditWidget";
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground, false);
}

EditWidget::~EditWidget()
{
    qDebug() << "EditWidget::~EditWidget";
}

QRect EditWidget::selection() const
{
    Q_D(const EditWidget);
    return d->selection;
}

bool EditWidget::isDragging() const
{
    Q_D(const EditWidget);
    return d->dragging;
}

void EditWidget::mousePressEvent(QMouseEvent *event)
{
    Q_D(EditWidget);
    qDebug() << "EditWidget::mousePressEvent";
    if (event->button() == Qt::LeftButton) {
        d->point = event->pos();
        repaint();
        // A fresh selection: both corners at the press until the first move.
        d->selection = QRect(event->pos(), event->pos());
        d->dragging = true;
    }
    QWidget::mousePressEvent(event);
}

void EditWidget::mouseMoveEvent(QMouseEvent *event)
{
    Q_D(EditWidget);
    d->point = event->pos();
    // Dragging up or left makes the width or height negative here; the release swaps the edges
    // back.
    if (d->dragging)
        d->selection.setBottomRight(event->pos());
    else
        emit sigMouseMove();
    repaint();
    QWidget::mouseMoveEvent(event);
}

void EditWidget::mouseReleaseEvent(QMouseEvent *event)
{
    Q_D(EditWidget);
    qDebug() << "EditWidget::mouseReleaseEvent";
    if (d->dragging) {
        d->dragging = false;
        d->point = event->pos();
        // A release past the screen's width keeps the bottom-right corner from the last move.
        if (event->pos().x() <= m_screenGeometry.width())
            d->selection.setBottomRight(event->pos());
        QRect r = d->selection;
        qDebug() << "EditWidget::mouseReleaseEvent" << r;
        // With left 300 and right 100 the width is -199; after the swap left is 100, right is 300
        // and the width is 201.
        if (r.width() < 0) {
            const int left = r.left();
            r.setLeft(r.right());
            r.setRight(left);
        }
        if (r.height() < 0) {
            const int top = r.top();
            r.setTop(r.bottom());
            r.setBottom(top);
        }
        // setWidth and setHeight keep the top-left corner and push the right or bottom edge out.
        if (r.width() < d->minimumSize.width())
            r.setWidth(d->minimumSize.width());
        if (r.height() < d->minimumSize.height())
            r.setHeight(d->minimumSize.height());
        qDebug() << "EditWidget::mouseReleaseEvent"
                 << "realRect:" << r;
        // A null selection makes the next paint dim the whole widget and outline nothing.
        d->selection = QRect();
        d->point = geometry().center();
        repaint();
        emit sigAreaSelected(r);
    }
    QWidget::mouseReleaseEvent(event);
}

void EditWidget::paintEvent(QPaintEvent *event)
{
    Q_D(EditWidget);
    const double s = d->scale;
    QPainter painter(this);
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    // The crosshair always follows the actual cursor, even between mouse events.
    d->point = mapFromGlobal(QCursor::pos());

    QRect sel = d->selection;
    // The outline and the undimmed hole stop at the screen's right edge.
    if (sel.x() + sel.width() > m_screenGeometry.width())
        sel.setWidth(m_screenGeometry.width() - sel.x());

    QPainterPath dim;
    // With odd-even fill the area inside the selection is covered twice and stays clear; the rest
    // gets black at alpha 102 of 255.
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(rect());
    dim.addPolygon(QPolygonF(QPolygon(sel)));
    painter.setPen(Qt::NoPen);
    painter.fillPath(dim, QColor(0, 0, 0, 102));

    const int x = std::min(d->point.x(), m_screenGeometry.width());
    const int y = d->point.y();
    QPen line(kLineColour);
    line.setWidth(int(2 * s));
    line.setStyle(Qt::SolidLine);
    painter.setPen(line);
    painter.drawLine(0, y, width(), y);
    painter.drawLine(x, 0, x, height());

    painter.setPen(Qt::NoPen);
    painter.setBrush(kLineColour);
    const int barLong = int(32 * s);
    const int barShort = int(6 * s);
    // Four short bars sit on the crosshair's arms, 138 scaled pixels from its centre and shifted
    // one scaled pixel, each drawn from its centre point.
    painter.drawRect(centredRect(x - 138 * s, y - s, barLong, barShort));
    painter.drawRect(centredRect(x + 138 * s, y - s, barLong, barShort));
    painter.drawRect(centredRect(x - s, y - 138 * s, barShort, barLong));
    painter.drawRect(centredRect(x - s, y + 138 * s, barShort, barLong));

    painter.setBrush(Qt::NoBrush);
    // The dashed circle, 178 scaled pixels across, shows only while no drag is under way.
    if (!d->dragging) {
        QPen circle(kLineColour);
        circle.setWidth(int(2 * s));
        circle.setStyle(Qt::DashLine);
        painter.setPen(circle);
        const int diameter = int(178 * s);
        painter.drawEllipse(QPoint(x, y), diameter / 2, diameter / 2);
    }
    painter.setPen(line);
    painter.drawRect(sel);
    painter.restore();
    QWidget::paintEvent(event);
}
