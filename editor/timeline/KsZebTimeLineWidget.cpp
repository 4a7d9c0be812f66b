/*
 * Paints the ruler: a baseline, short ticks at each tick step and taller labelled ticks at each
 * label step. Their x positions come from mapping times through the shared model. Each paint
 * rebuilds the label-to-x map that isZeroLabelVisible and labelPositions read, so both report the
 * last paint. A mouse release inside the widget emits sigToMovePointer with x clamped to the
 * model's right pixel.
 */
#include "KsZebTimeLineWidget.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
const QColor kTickColor(151, 151, 151);
const QColor kLabelColor(124, 124, 124);
} // namespace

KsZebTimeLineWidget::KsZebTimeLineWidget(
    const double &scale, const QSize &size, const int &rightMargin, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{
    Q_UNUSED(rightMargin); // the caller's room right of the track; the ruler draws through it
    m_font.setFamily(QStringLiteral("MicrosoftYaHei"));
    m_font.setPixelSize(int(12 * m_scale));
    setFixedSize(size);
}

KsZebTimeLineWidget::~KsZebTimeLineWidget() = default;

void KsZebTimeLineWidget::setTimeLineData(const KsZebTimeLineData &data)
{
    // The ruler now shares the caller's state, so later zoom and scroll on it show on the next
    // paint. repaint paints at once.
    m_model = data;
    repaint();
}

void KsZebTimeLineWidget::setRulerSize(const QSize &size)
{
    setFixedSize(size);
    repaint();
}

bool KsZebTimeLineWidget::isZeroLabelVisible() const
{
    const auto it = m_labelPositions.constFind(QStringLiteral("00:00:00"));
    // The zero label counts only if the last paint drew it at an x that truncates to 0 or more.
    return it != m_labelPositions.constEnd() && int(it.value()) >= 0;
}

void KsZebTimeLineWidget::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.save();
        paintRuler(painter);
        painter.restore();
    }
    QWidget::paintEvent(event);
}

void KsZebTimeLineWidget::paintRuler(QPainter &painter)
{
    m_labelPositions.clear();
    // The pixel range is taken from geometry(), in the parent's coordinates, and used as model
    // pixels.
    const int left = geometry().left();
    const int right = geometry().right();
    const int baseY = int(25 * m_scale);
    painter.setPen(kTickColor);
    painter.drawLine(QPointF(left, baseY), QPointF(right, baseY));

    const int textY = QFontMetrics(m_font).height();
    const double t0 = m_model.mapToTime(QPointF(left, 0)).x();
    const double t1 = m_model.mapToTime(QPointF(right, 0)).x();
    const KsZebZoomLevelInfo row = m_model.levelInfo(m_model.sharedData()->currentLevel);
    const qint64 labelStep = row.labelStepMs();
    const qint64 tickStep = row.tickStepMs();
    // A zero or negative step would never end the loop below, so nothing more is drawn.
    if (tickStep <= 0)
        return;
    // Tick times are rounded toward zero. With a step of 1000, a t0 of 2500 starts at 2000 and
    // -2500 starts at -2000.
    const qint64 first = tickStep * qint64(std::trunc(t0 / double(tickStep)));
    const qint64 last = tickStep * qint64(std::trunc(t1 / double(tickStep)));
    for (qint64 t = first; t <= last; t += tickStep) {
        const double x = m_model.mapToPixel(QPointF(double(t), 0)).x();
        // Ticks that are not multiples of the label step run from 20 × scale down to the baseline;
        // labelled ticks start higher, at 15 × scale.
        if (t % labelStep != 0) {
            painter.drawLine(QPointF(x, 20 * m_scale), QPointF(x, baseY));
            continue;
        }
        const QString text = KsZebTimeLineData::timeText(int(t), int(labelStep));
        painter.save();
        painter.setPen(kLabelColor);
        painter.setFont(m_font);
        painter.drawText(QPointF(std::trunc(x), textY), text);
        painter.restore();
        // Each label's unrounded x is stored under its text, and a repeated text keeps the later
        // x.
        m_labelPositions.insert(text, x);
        painter.drawLine(QPointF(x, 15 * m_scale), QPointF(x, baseY));
    }
}

void KsZebTimeLineWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (geometry().contains(event->pos())) {
        const int rightPixel = int(m_model.sharedData()->rightPixel);
        // The pointer is never asked to go past the model's right pixel.
        emit sigToMovePointer(qMin(event->pos().x(), rightPixel));
    }
    QWidget::mouseReleaseEvent(event);
}
