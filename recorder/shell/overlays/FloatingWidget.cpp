/*
 * Implements the blinking ball. A 200 ms timer runs only while the widget is shown. Each tick
 * gives the inner widget the next of two background colours, with a corner radius of 4 scaled
 * pixels. A press emits sigHide and hides the ball, and hiding stops the timer.
 */
#include "FloatingWidget.h"

#include <QDebug>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

class FloatingWidgetPrivate
{
public:
    FloatingWidgetPrivate(FloatingWidget *widget, double s)
        : q_ptr(widget)
        , scale(s)
    { }

    FloatingWidget *q_ptr;
    double scale;
    QWidget *inner = nullptr;
    QTimer timer;
    // The tick cycles through these two colours by index.
    const QStringList colours { QStringLiteral("#222222"), QStringLiteral("#505050") };
    // %1 takes the colour and %2 the corner radius in pixels.
    const QString style = QStringLiteral("background-color: %1; border-radius: %2px;");
    int index = 0;
};

FloatingWidget::FloatingWidget(const double &scale, QWidget *parent)
    : QWidget(parent)
    , d_ptr(new FloatingWidgetPrivate(this, scale))
{
    Q_D(FloatingWidget);
    // Fixed at 8 x 36 pixels times the scale.
    setFixedSize(int(8 * scale), int(36 * scale));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->inner = new QWidget(this);
    d->inner->setObjectName(QStringLiteral("ballInner"));
    layout->addWidget(d->inner);
    // The blink period of the ball.
    d->timer.setInterval(200);
    connect(&d->timer, &QTimer::timeout, this, &FloatingWidget::onChangeStyle);
}

FloatingWidget::~FloatingWidget() = default;

bool FloatingWidget::isBlinking() const
{
    Q_D(const FloatingWidget);
    return d->timer.isActive();
}

void FloatingWidget::onChangeStyle()
{
    Q_D(FloatingWidget);
    d->inner->setStyleSheet(d->style.arg(d->colours.at(d->index)).arg(int(4 * d->scale)));
    // The index keeps cycling 0, 1, 0 and is not reset by hiding, so a new showing goes on from
    // where the last one stopped.
    d->index = (d->index + 1) % d->colours.size();
}

void FloatingWidget::showEvent(QShowEvent *event)
{
    Q_D(FloatingWidget);
    // The first style is set only at the first timeout, 200 ms after showing.
    d->timer.start();
    QWidget::showEvent(event);
}

void FloatingWidget::hideEvent(QHideEvent *event)
{
    Q_D(FloatingWidget);
    d->timer.stop();
    QWidget::hideEvent(event);
}

void FloatingWidget::mousePressEvent(QMouseEvent *event)
{
    qDebug() << "enter  test+++++++++++++++++";
    // The signal goes out before the ball hides.
    emit sigHide();
    hide();
    QWidget::mousePressEvent(event);
}
