/*
 * Implements the pixel-to-millisecond mapping as one QTransform held in shared state, so a change
 * made through any copy moves every copy's view. setGeometry and reset rebuild the transform from
 * the track's pixel span, its time span and the current level's factor. changeFactor zooms about
 * an anchor time and translate scrolls; both re-clamp the view so it stays within 0..extent. Times
 * come from the transform read forward, pixels from its inverse. setLength, changeFactor and
 * translate emit from this object only; setGeometry and reset emit nothing.
 */
#include "KsZebTimeLineData.h"

#include <QDebug>

#include <cmath>

KsZebTimeLineData::KsZebTimeLineData()
    : d(new KsZebTimeLineDataPrivate)
{ }

// The QObject base is new and not copied, so connections made on other do not carry over; only d
// is shared.
KsZebTimeLineData::KsZebTimeLineData(const KsZebTimeLineData &other)
    : QObject()
    , d(other.d)
{ }

KsZebTimeLineData &KsZebTimeLineData::operator=(const KsZebTimeLineData &other)
{
    // Assignment rebinds this object to other's state. Its reference to the old state is dropped.
    d = other.d;
    return *this;
}

KsZebTimeLineData::~KsZebTimeLineData() = default;

KsZebZoomLevelInfo KsZebTimeLineData::levelInfo(const int &level) const
{
    // A level missing from the table yields a default-constructed row.
    return d->levelTable.value(level, KsZebZoomLevelInfo());
}

QMap<int, KsZebZoomLevelInfo> KsZebTimeLineData::levelTable() const
{
    return d->levelTable;
}

KsZebTimeLineDataPrivate *KsZebTimeLineData::sharedData() const
{
    return d.data();
}

void KsZebTimeLineData::setGeometry(int leftPixel, int rightPixel, int startMs, int endMs)
{
    d->leftPixel = leftPixel;
    d->rightPixel = rightPixel;
    d->startMs = startMs;
    d->endMs = endMs;
    rebuildTransform();
}

void KsZebTimeLineData::reset()
{
    // Only the level goes back to 1; the pixel and time spans set last stay.
    d->currentLevel = 1;
    rebuildTransform();
}

void KsZebTimeLineData::setLength(const double &ms, const bool &keepExtent)
{
    d->length = ms;
    // With keepExtent true the scrollable extent keeps its old value until the next zoom or
    // translate resyncs it to length.
    if (!keepExtent)
        d->extent = ms;
    emit sigLengthChanged();
}

void KsZebTimeLineData::changeFactor(const double &ratio, const double &anchorMs)
{
    // The extent is resynced to the length before zooming, so clamping uses the current project
    // length.
    d->extent = d->length;
    // QTransform products apply left to right: first pixel to time, then times are pulled toward
    // the anchor by the ratio. With ratio 2 and anchor 10000, the time 14000 becomes 12000. The
    // pixel showing the anchor keeps showing it, and the visible span halves.
    d->transform = d->transform * QTransform::fromTranslate(-anchorMs, 0) * QTransform::fromScale(1.0 / ratio, 1.0)
        * QTransform::fromTranslate(anchorMs, 0);

    // Pixel 0 (not the left pixel) is what must never show a negative time.
    const double visible = timeAt(d->rightPixel) - timeAt(d->leftPixel);
    // If the zoomed view starts before time 0, or already shows the whole extent, pixel 0 is
    // aligned to time 0. Otherwise a right edge past the extent is pulled back onto it.
    if (timeAt(0) < 0 || visible >= d->extent)
        shift(-timeAt(0));
    else if (timeAt(d->rightPixel) > d->extent)
        shift(d->extent - timeAt(d->rightPixel));
    emit sigFactorChanged();
}

double KsZebTimeLineData::translate(const double &offsetMs)
{
    // The returned value is the shift actually applied after snapping, which can differ from the
    // one asked for.
    const double applied = translateClamped(offsetMs);
    emit sigDataChanged();
    return applied;
}

double KsZebTimeLineData::translateClamped(double offsetMs)
{
    d->extent = d->length;
    double applied = offsetMs;
    shift(offsetMs);
    if (offsetMs < 0) {
        // Close to the start the view snaps to time 0.
        const double t0 = timeAt(0);
        // Scrolling back snaps to the start when pixel 0 lands within 50 ms of time 0, or within 3
        // pixels of it.
        if (t0 < 50 || pixelsOfDuration(t0) < 3) {
            shift(-t0);
            applied += -t0;
        }
    }
    const double rightTime = timeAt(d->rightPixel);
    // Whenever the right pixel ends within 200 ms of the extent, or past it, the view is aligned
    // so the right pixel shows the extent exactly. Example: extent 60000 and right time 59900 give
    // a shift of +100. If that pushes pixel 0 below time 0, the start is realigned to 0, and every
    // correction is added to applied.
    if (d->extent - rightTime < 200) {
        const double toEnd = d->extent - rightTime;
        shift(toEnd);
        qDebug() << "TimeLineData::translate" << toEnd;
        applied += toEnd;
        const double t0 = timeAt(0);
        if (t0 < 0) {
            shift(-t0);
            applied += -t0;
        }
    }
    return applied;
}

QPointF KsZebTimeLineData::mapToTime(const QPointF &pixelPoint) const
{
    return d->transform.map(pixelPoint);
}

QPointF KsZebTimeLineData::mapToPixel(const QPointF &timePoint) const
{
    // The inverse is computed on each call. QTransform::inverted gives the identity when the
    // matrix can't be inverted, as when rebuildTransform found a zero pixel span.
    return d->transform.inverted().map(timePoint);
}

double KsZebTimeLineData::durationOfPixels(const int &pixels) const
{
    // Subtracting the time at pixel 0 cancels the translation, leaving only the scale. The result
    // is cut toward zero to whole milliseconds.
    return std::trunc(timeAt(pixels) - timeAt(0));
}

int KsZebTimeLineData::pixelsOfDuration(const double &ms) const
{
    const QTransform inverse = d->transform.inverted();
    const double v = inverse.map(QPointF(ms, 0)).x() - inverse.map(QPointF(0, 0)).x();
    // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
    const int magnitude = int(std::fabs(v) + 0.5);
    return v < 0 ? -magnitude : magnitude;
}

QPointF KsZebTimeLineData::visibleStartTime() const
{
    return mapToTime(QPointF(d->leftPixel, 0));
}

QPointF KsZebTimeLineData::visibleEndTime() const
{
    return mapToTime(QPointF(d->rightPixel, 0));
}

QString KsZebTimeLineData::timeText(const int &ms, const int &stepMs)
{
    // Example: 3723456 ms is 1 h, 2 min, 3 s and 45 hundredths, shown as 01:02:03.45 when the step
    // is not a whole second, else 01:02:03.
    const int hours = ms / 3600000;
    const int minutes = (ms / 60000) % 60;
    const int seconds = (ms / 1000) % 60;
    const int hundredths = (ms % 1000) / 10;
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    // The label interval, not the value, decides: sub-second levels label whole seconds as .00 too.
    if (stepMs % 1000 != 0)
        return QStringLiteral("%1:%2:%3.%4").arg(two(hours), two(minutes), two(seconds), two(hundredths));
    return QStringLiteral("%1:%2:%3").arg(two(hours), two(minutes), two(seconds));
}

double KsZebTimeLineData::timeAt(double pixel) const
{
    return d->transform.map(QPointF(pixel, 0)).x();
}

void KsZebTimeLineData::shift(double ms)
{
    // Right-multiplying by a translation adds ms to every mapped time, so positive values move the
    // view later.
    d->transform = d->transform * QTransform::fromTranslate(ms, 0);
}

void KsZebTimeLineData::rebuildTransform()
{
    const double span = d->rightPixel - d->leftPixel;
    const double factor = levelInfo(d->currentLevel).factor;
    // A zero pixel span leaves zero ms per pixel, and the transform can't be inverted then.
    const double perPixel = span != 0 ? (d->endMs - d->startMs) / span : 0.0;
    // Pixel leftPixel maps to time 0, and the factor divides the time per pixel. Left 100, right
    // 1100 and 0..768000 ms give 768 ms per pixel at factor 1, and 384 at factor 2.
    QTransform t = QTransform::fromTranslate(-d->leftPixel, 0) * QTransform::fromScale(perPixel / factor, 1.0);
    d->transform = t;
}
