/*
 * Draws the timeline's horizontal scroll bar as a gray BarWidget on a dark backing, placed from
 * the shared scale model's visible start and end against the project extent. Bar drags arrive in
 * onMovePixel and re-emit as sigPixelChanged with the flag false; onMovePixelFromPoint emits the
 * same way with the flag true. Both turn a bar move in pixels into a timeline pixel offset. That
 * conversion reads the bar's current geometry, so updateScrollBar must run after every change of
 * the visible range. The bar's move-complete signal is forwarded unchanged.
 */
#include "KsZebPageTurningWidget.h"

#include "BarWidget.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

KsZebPageTurningWidget::KsZebPageTurningWidget(const KsZebTimeLineData &data, const double &scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_model(data)
{
    // Height scales with the UI factor, e.g. 52 px at scale 1 and 78 px at scale 1.5.
    setFixedHeight(int(52 * m_scale));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("backwidget"));
    back->setStyleSheet(QStringLiteral("QWidget#backwidget { background-color: #222222; }"));
    layout->addWidget(back);

    m_bar = new BarWidget(m_scale, back);
    m_bar->setObjectName(QStringLiteral("m_pBarWidget"));
    m_bar->setStyleSheet(QStringLiteral("QWidget#m_pBarWidget{background-color: #636364;}"));
    m_bar->setGeometry(QRect()); // no width until placed: see timelineOffset
    m_bar->hide();
    connect(m_bar, &BarWidget::sigToMovePixel, this, &KsZebPageTurningWidget::onMovePixel);
    connect(m_bar, &BarWidget::sigToCompleteMove, this, &KsZebPageTurningWidget::sigToCompleteMove);
}

KsZebPageTurningWidget::~KsZebPageTurningWidget() = default;

bool KsZebPageTurningWidget::isBarVisible() const
{
    return m_bar->isVisible();
}

bool KsZebPageTurningWidget::isBarAtEnd() const
{
    // The bar counts as at the end once its bottom-right corner, mapped to global coordinates,
    // reaches the primary screen's available width.
    const QPoint corner = mapToGlobal(m_bar->geometry().bottomRight());
    return corner.x() >= QGuiApplication::primaryScreen()->availableGeometry().width();
}

QRect KsZebPageTurningWidget::barGeometry() const
{
    return m_bar->geometry();
}

void KsZebPageTurningWidget::updateScrollBar()
{
    const double extent = m_model.sharedData()->extent;
    // An empty project has nothing to scroll; dividing by its extent would give no position.
    if (!(extent > 0)) {
        m_bar->hide();
        return;
    }
    // f10 is both the bar's height and the extra width added to its right end; f20 is its top.
    const int f10 = int(std::floor(10 * m_scale));
    const int f20 = int(std::floor(20 * m_scale));
    // Room is the usable track width. The f10 is taken off so the widened bar still fits: width
    // 1000 with zero margins gives 990.
    const int room = width() - m_rightMargin - m_leftMargin - f10;
    const double t0 = m_model.visibleStartTime().x();
    // The visible end is cut to whole milliseconds before it is scaled.
    const double t1 = std::trunc(m_model.visibleEndTime().x());
    // Times scale linearly onto the room. With extent 60000 and a visible range of 0..30000, x1 =
    // 0 and x2 = 495 + 10 = 505.
    const int x1 = int(room * t0 / extent + m_leftMargin);
    const int x2 = int(room * t1 / extent + m_leftMargin) + f10;
    const QRect bar(QPoint(x1, f20), QPoint(x2, f20 + f10));
    m_bar->setGeometry(bar);
    // When the whole project fits, the bar would span the full room, so it is hidden. It shows
    // only while narrower than the room.
    m_bar->setVisible(bar.width() < room);
}

void KsZebPageTurningWidget::onMovePixel(const int &pixoffset)
{
    const int result = timelineOffset(pixoffset);
    // Debug trace of the bar's x after the offset was worked out.
    qDebug() << "------------bar position" << m_bar->x();
    emit sigPixelChanged(result, false);
}

void KsZebPageTurningWidget::onMovePixelFromPoint(const int &pixoffset)
{
    emit sigPixelChanged(timelineOffset(pixoffset), true);
}

int KsZebPageTurningWidget::timelineOffset(int barOffset) const
{
    const QRect bar = m_bar->geometry();
    // A bar of no width (never placed) or an empty project cannot be converted: nothing to scroll.
    if (bar.width() <= 0 || !(m_model.sharedData()->extent > 0))
        return 0;
    // The proposed left edge is clamped between the left margin and the last position that keeps
    // the whole bar inside the right margin.
    int newLeft = qMax(m_leftMargin, bar.left() + barOffset);
    newLeft = qMin(newLeft, geometry().right() - m_rightMargin - bar.width());
    // Only the part of the move that survives the clamp is converted, so dragging past either end
    // yields a smaller offset or 0.
    const int barDelta = newLeft - bar.left();
    // The bar's width stands for the visible duration. With 30000 ms visible, a bar 506 px wide
    // and a 50 px move, this gives about 2964 ms.
    const double ms = (m_model.visibleEndTime().x() - m_model.visibleStartTime().x()) * barDelta / bar.width();
    // The duration goes back into timeline pixels through the shared transform, rounded half away
    // from zero.
    return m_model.pixelsOfDuration(ms);
}
