/*
 * Builds a horizontal slider whose floating bubble window previews the pointer highlight dot at
 * the current value's size. The private object owns the bubble, the dot inside it and a timer.
 * Value changes resize the dot, presses and drags place the bubble over the slider and restart the
 * timer, and the timer's timeout hides it. buildBubble must run before sizeDot, because sizeDot
 * styles the dot that buildBubble creates.
 */
#include "KsZebCustomHSlider.h"

#include "KsDialogsResources.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The bubble stays this long after it was last shown.
const int kBubbleShowMs = 3000;

// At s = 1.5 the groove is 6 px high with 6 px side margins, and the 12 px handle overhangs it by
// 3 px above and below (margin -%3), so 3 + 6 + 3 = 12 keeps it centred. %2 serves as both the
// side margin and the handle radius.
QString sliderStyle(double s)
{
    return QString("QSlider#KsZebCustomHSlider::groove:horizontal{height:%1px;margin:0px %2px;border-radius:%3px;"
                   "background:transparent;}"
                   "QSlider#KsZebCustomHSlider::handle:horizontal{width:%4px;height:%4px;margin:-%3px 0px;"
                   "border-radius:%2px;background:#ffffff;}"
                   "QSlider#KsZebCustomHSlider::handle:horizontal:disabled{background:#666666;}"
                   "QSlider#KsZebCustomHSlider::add-page:horizontal{background:#4f4f4f;border-radius:%3px;}"
                   "QSlider#KsZebCustomHSlider::sub-page:horizontal{background:#7de9ff;border-radius:%3px;}"
                   "QSlider#KsZebCustomHSlider::sub-page:horizontal:disabled{background:#4f4f4f;}")
        .arg(int(4 * s))
        .arg(int(4 * s))
        .arg(int(2 * s))
        .arg(int(8 * s));
}

} // namespace

class KsZebCustomHSliderPrivate
{
public:
    KsZebCustomHSliderPrivate(KsZebCustomHSlider *q, double scale)
        : q_ptr(q)
        , scale(scale)
    { }

    void buildBubble();
    void sizeDot(int v);
    void showBubbleWidget();
    void moveBubble(const QPoint &globalPos, bool forced);

    KsZebCustomHSlider *q_ptr;
    double scale;
    QWidget *bubble = nullptr;
    QWidget *dot = nullptr;
    QTimer *timer = nullptr;
};

void KsZebCustomHSliderPrivate::buildBubble()
{
    const double s = scale;
    // The bubble has the slider as parent but is flagged Qt::Tool, so it is a frameless top-level
    // window that can draw outside the slider. It is therefore placed in global coordinates.
    bubble = new QWidget(q_ptr, Qt::FramelessWindowHint | Qt::Tool);
    bubble->setAttribute(Qt::WA_TranslucentBackground);
    bubble->setFixedSize(int(64 * s), int(64 * s));

    auto *back = new QWidget(bubble);
    back->setObjectName("w");
    back->setGeometry(0, 0, int(64 * s), int(64 * s));
    back->setStyleSheet("QWidget#w {background: transparent; border-image: "
                        "url(:/img/images/other/slider_bubble_bg.png);}");

    // The column stacks 3 + 50 + 11 scaled pixels, which fills the 64 px bubble, and the dot is
    // centred in the 50 px holder.
    auto *column = new QVBoxLayout(back);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *top = new QWidget(back);
    top->setFixedHeight(int(3 * s));
    top->setStyleSheet("background: transparent;");
    auto *holder = new QWidget(back);
    holder->setObjectName("bw");
    holder->setFixedSize(int(50 * s), int(50 * s));
    holder->setStyleSheet("background: #00eeeeee;");
    auto *bottom = new QWidget(back);
    bottom->setFixedHeight(int(11 * s));
    bottom->setStyleSheet("background: transparent;");
    column->addWidget(top);
    column->addWidget(holder, 0, Qt::AlignHCenter);
    column->addWidget(bottom);

    auto *holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    dot = new QWidget(holder);
    dot->setObjectName("m_pBubbleWidget");
    dot->setAttribute(Qt::WA_StyledBackground);
    holderLayout->addWidget(dot, 0, Qt::AlignCenter);
    bubble->hide();
}

void KsZebCustomHSliderPrivate::sizeDot(int v)
{
    // Integer halving rounds an odd value down to even, so the side is always twice the radius. At
    // scale 1, v = 15 gives side 14 and radius 7, a round dot. The maximum value of 40 still fits
    // inside the 50 px holder.
    const int side = int((v / 2 * 2) * scale);
    dot->setFixedSize(side, side);
    dot->setStyleSheet(
        QString("QWidget#m_pBubbleWidget {background-color: #ffff5f; border-radius: %1px;}").arg(int((v / 2) * scale)));
}

void KsZebCustomHSliderPrivate::showBubbleWidget()
{
    bubble->show();
    // Restarting the timer makes the bubble hide 3000 ms after the latest show, not after the
    // first.
    if (timer->isActive())
        timer->stop();
    timer->start(kBubbleShowMs);
}

void KsZebCustomHSliderPrivate::moveBubble(const QPoint &globalPos, bool forced)
{
    QRect area(0, 0, q_ptr->width(), q_ptr->height());
    const QPoint local = q_ptr->mapFromGlobal(globalPos);
    // An unforced call with the cursor outside the slider hides the bubble and returns before the
    // timer is restarted.
    if (!forced && !area.contains(local)) {
        bubble->hide();
        return;
    }
    const int shrink = int(7 * scale);
    area.adjust(0, shrink, 0, -shrink);
    // QRect::contains() swaps the edges of a turned-over rectangle; a shrink larger than
    // the slider must leave nothing inside (presses then show the bubble where it stood).
    if (forced || (area.isValid() && area.contains(local))) {
        // The bubble is centred on the cursor, clamped so its centre stays between the area's
        // ends. At scale 1, with width 86 and the slider at global x 100: half = 32, left = 68,
        // right = 153, and a cursor at x 300 gives min(max(268, 68), 153) = 153.
        const int half = bubble->width() / 2;
        const int left = q_ptr->mapToGlobal(QPoint(area.left(), 0)).x() - half;
        const int right = q_ptr->mapToGlobal(QPoint(area.right(), 0)).x() - half;
        const int x = std::min(std::max(globalPos.x() - half, left), right);
        const int y = q_ptr->mapToGlobal(area.topLeft()).y() - int(10 * scale) - bubble->height();
        bubble->move(x, y);
    }
    showBubbleWidget();
}

KsZebCustomHSlider::KsZebCustomHSlider(const double &scale, QWidget *parent)
    : KsVerticalSlider(parent)
    , d_ptr(new KsZebCustomHSliderPrivate(this, scale))
{
    Q_D(KsZebCustomHSlider);
    ksInitDialogsResources();
    // The timer must exist before anything calls showBubbleWidget, which uses it without a check.
    d->timer = new QTimer(this);
    d->buildBubble();
    setOrientation(Qt::Horizontal);
    setMinimum(10);
    setMaximum(40);
    setValue(10);
    setSingleStep(1);
    setObjectName("KsZebCustomHSlider");
    setStyleSheet(sliderStyle(scale));
    // The value is set before the connections below exist, so the dot is sized here once by hand.
    d->sizeDot(value());
    connect(this, &KsVerticalSlider::sigSValueChange, this, &KsZebCustomHSlider::onValueChanged);
    connect(this, &KsVerticalSlider::sigSPressed, this, &KsZebCustomHSlider::onSliderPressed);
    connect(this, &KsVerticalSlider::sigSReleased, this, &KsZebCustomHSlider::onSliderReleased);
    connect(d->timer, &QTimer::timeout, this, &KsZebCustomHSlider::onBubbleHide);
}

KsZebCustomHSlider::~KsZebCustomHSlider()
{
    Q_D(KsZebCustomHSlider);
    // Deleting the bubble while d still exists also removes it from the slider's children, so the
    // QObject destructor does not delete it a second time.
    delete d->bubble;
    d->bubble = nullptr;
}

void KsZebCustomHSlider::onValueChanged(quint32 v)
{
    d_func()->sizeDot(int(v));
}

void KsZebCustomHSlider::onSliderPressed()
{
    Q_D(KsZebCustomHSlider);
    d->showBubbleWidget();
    d->moveBubble(QCursor::pos(), false);
}

void KsZebCustomHSlider::onSliderReleased()
{
    // The bubble stays until its timer hides it.
}

void KsZebCustomHSlider::onBubbleHide()
{
    Q_D(KsZebCustomHSlider);
    d->bubble->hide();
    // The timer is not single-shot, so it must be stopped here or it would fire again every 3000
    // ms.
    d->timer->stop();
}

void KsZebCustomHSlider::onMoved(const QPoint &offset)
{
    Q_D(KsZebCustomHSlider);
    // The bubble is a separate window, so it must be shifted by the same offset as its host.
    d->bubble->move(d->bubble->pos() + offset);
}

void KsZebCustomHSlider::mousePressEvent(QMouseEvent *event)
{
    Q_D(KsZebCustomHSlider);
    // Only a bubble that is already visible is repositioned here. A press outside the slider hides
    // it.
    if (d->bubble->isVisible())
        d->moveBubble(event->globalPos(), false);
    KsVerticalSlider::mousePressEvent(event);
}

void KsZebCustomHSlider::mouseReleaseEvent(QMouseEvent *event)
{
    Q_D(KsZebCustomHSlider);
    if (d->bubble->isVisible())
        d->moveBubble(event->globalPos(), false);
    KsVerticalSlider::mouseReleaseEvent(event);
}

void KsZebCustomHSlider::mouseMoveEvent(QMouseEvent *event)
{
    // Drags pass forced, so the bubble shows and follows the cursor, clamped to the slider's ends,
    // even when the cursor is off the slider.
    d_func()->moveBubble(event->globalPos(), true);
    KsVerticalSlider::mouseMoveEvent(event);
}
