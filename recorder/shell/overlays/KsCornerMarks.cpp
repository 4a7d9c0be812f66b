/*
 * Builds the red L-shaped corner marks of a frame as one region. Each mark is a big square at a
 * corner minus a smaller square shifted inward from that corner.
 */
#include "KsCornerMarks.h"

namespace {

QRegion cornerMark(const QRect &r, bool right, bool bottom, double s)
{
    const int big = int(40 * s);
    const int small = int(38 * s);
    const int inset = int(4 * s);
    const int ox = right ? r.right() + 1 - big : r.left();
    const int oy = bottom ? r.bottom() + 1 - big : r.top();
    // The inner square starts 4s in from the corner's two outer edges, which leaves 4s-thick arms
    // there. Its far side reaches past the big square.
    const int ix = right ? r.right() + 1 - inset - small : r.left() + inset;
    const int iy = bottom ? r.bottom() + 1 - inset - small : r.top() + inset;
    return QRegion(ox, oy, big, big).subtracted(QRegion(ix, iy, small, small));
}

} // namespace

QRegion ksCornerMarks(const QRect &frame, double scale)
{
    QRegion marks;
    marks += cornerMark(frame, false, false, scale);
    marks += cornerMark(frame, true, false, scale);
    marks += cornerMark(frame, true, true, scale);
    marks += cornerMark(frame, false, true, scale);
    return marks;
}
