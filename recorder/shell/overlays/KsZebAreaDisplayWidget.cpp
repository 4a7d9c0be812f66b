/*
 * Specialises the resizable frame to frame mode 1 with limit mode 0. Drags that start on no handle
 * become a clamped moved rectangle sent through sigAreaMoved. The corner aspect ratio is reset to
 * the current area's proportions on every setRect and every geometry report.
 */
#include "KsZebAreaDisplayWidget.h"

#include <QDebug>

#include <algorithm>

class KsZebAreaDisplayWidgetPrivate
{
public:
    KsZebAreaDisplayWidgetPrivate(KsZebAreaDisplayWidget *widget, double s)
        : q_ptr(widget)
        , scale(s)
    { }

    KsZebAreaDisplayWidget *q_ptr;
    double scale;
    bool resizable = false;
};

KsZebAreaDisplayWidget::KsZebAreaDisplayWidget(const double &scale, QWidget *parent)
    : KsResizableWidget(1, 0, 0, scale, parent)
    , d_ptr(new KsZebAreaDisplayWidgetPrivate(this, scale))
{
    connect(this, &KsResizableWidget::sigMove, this, &KsZebAreaDisplayWidget::onCtrlPointMoved);
    qDebug() << "KsZebAreaDisplayWidget::KsZebAreaDisplayWidget";
    setObjectName(QStringLiteral("KsZebAreaDisplayWidget"));
    setHandles(AllHandles);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Every geometry report resets the ratio, so the next corner step keeps the proportions the
    // frame has just reached.
    connect(this, &KsResizableWidget::sigGeoChanged, this, &KsZebAreaDisplayWidget::onGeoChanged);
}

KsZebAreaDisplayWidget::~KsZebAreaDisplayWidget()
{
    qDebug() << "KsZebAreaDisplayWidget::~KsZebAreaDisplayWidget";
}

void KsZebAreaDisplayWidget::onCtrlPointMoved(QPoint pt)
{
    const QRect r = getArea();
    const QRect o = outerRegion();
    const QRect in = innerRegion();
    int left = r.left() + pt.x();
    int top = r.top() + pt.y();
    // Until the controller gives an outer region there is nothing to keep the frame inside.
    if (!o.isEmpty()) {
        // Example: with o = (0,0)-(1919,1079) and a 400-wide frame, left ends in the range 0 to
        // 1519.
        left = std::min(std::max(left, o.left()), o.right() - r.width());
        top = std::min(std::max(top, o.top()), o.bottom() - r.height());
    }
    // The inner clamp runs last, so when the two conflict it wins and the moved frame keeps
    // covering the inner region.
    if (limitMode() == 0 && in.size() != QSize(0, 0)) {
        left = std::max(in.right() - r.width(), std::min(left, in.left()));
        top = std::max(in.bottom() - r.height(), std::min(top, in.top()));
    }
    // Only the offset changes; the requested rectangle keeps the current size.
    emit sigAreaMoved(r.translated(left - r.left(), top - r.top()));
}

void KsZebAreaDisplayWidget::onGeoChanged(QRect rect)
{
    setAspectRatio(rect.width(), rect.height());
}

void KsZebAreaDisplayWidget::setRect(const QRect &rect, const bool &needEnlarge)
{
    qDebug() << "KsZebAreaDisplayWidget::setRect" << objectName() << rect;
    // The ratio is set before the base setRect, so the next corner step keeps the new area's
    // proportions.
    setAspectRatio(rect.width(), rect.height());
    KsResizableWidget::setRect(rect, needEnlarge);
}

void KsZebAreaDisplayWidget::setResizable(const bool &on)
{
    Q_D(KsZebAreaDisplayWidget);
    KsResizableWidget::setResizable(on);
    d->resizable = on;
    update();
}

void KsZebAreaDisplayWidget::paintEvent(QPaintEvent *event)
{
    KsResizableWidget::paintEvent(event);
}

void KsZebAreaDisplayWidget::hideEvent(QHideEvent *event)
{
    KsResizableWidget::hideEvent(event);
}
