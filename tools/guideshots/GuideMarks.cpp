/*
 * Draws the marks a guide picture lays over a window grab: a rounded ring, a numbered disc and a
 * titled block of text. Each drawing function saves the painter's state on entry and restores it
 * on exit, so callers can use them in any order on one painter without their pens, brushes or
 * fonts leaking out. All three share the accent colour and the face helper. ring and badge lay a
 * translucent dark stroke under or round the accent so the marks stand out on light and dark parts
 * of a grab alike.
 */
#include "GuideMarks.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

QFont face(qreal pixels, bool bold)
{
    // The face the program's style sheets name; fontconfig gives its stand-in here.
    QFont font(QStringLiteral("Microsoft YaHei"));
    // Rounded to whole pixels, so a badge of radius 24 asks for 31.2 and gets 31.
    font.setPixelSize(qRound(pixels));
    font.setBold(bold);
    return font;
}

} // namespace

const QColor &GuideMarks::accent()
{
    // A function-local static, built on the first call and returned by reference to every caller.
    static const QColor colour(0xFF, 0xB0, 0x20);
    return colour;
}

void GuideMarks::ring(QPainter &painter, const QRectF &control, qreal width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Grown by twice the pen width on each side, so with width 7 the path runs 14 px outside the
    // control and the stroke's inner edge still clears it.
    const QRectF r = control.adjusted(-width * 2, -width * 2, width * 2, width * 2);
    // Corner radius is a fifth of the shorter side: a 100 × 40 ring gets corners of 8.
    const qreal radius = qMin(r.width(), r.height()) / 5;
    // A dark halo first, so the ring reads on light and dark parts of the window alike.
    painter.setBrush(Qt::NoBrush);
    // The halo is 2.2 times the accent's width on the same path, so with width 7 it is 15.4 wide
    // and shows 4.2 px of dark on each side of the accent.
    painter.setPen(QPen(QColor(0, 0, 0, 150), width * 2.2));
    painter.drawRoundedRect(r, radius, radius);
    painter.setPen(QPen(accent(), width));
    painter.drawRoundedRect(r, radius, radius);
    painter.restore();
}

void GuideMarks::badge(QPainter &painter, const QPointF &centre, qreal radius, int number)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline scales with the disc: radius 34 gives a 6.12 px edge.
    painter.setPen(QPen(QColor(0, 0, 0, 150), radius * 0.18));
    painter.setBrush(accent());
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(Qt::black);
    // Digits are 1.3 times the radius (34 gives 44 px), centred in the disc's bounding square.
    painter.setFont(face(radius * 1.3, true));
    painter.drawText(QRectF(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2), Qt::AlignCenter,
        QString::number(number));
    painter.restore();
}

void GuideMarks::words(
    QPainter &painter, const QRectF &box, qreal titlePixels, const QString &title, const QStringList &lines, bool card)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont titleFont = face(titlePixels, true);
    // Body lines are 0.78 of the title size: a 44 px title gives 34 px lines.
    const QFont lineFont = face(titlePixels * 0.78, false);
    const qreal titleHeight = QFontMetricsF(titleFont).height();
    const qreal lineHeight = QFontMetricsF(lineFont).height() * 1.15;
    // The padding serves as both the inner margin and the card's corner radius.
    const qreal pad = titlePixels * 0.7;
    const QRectF text = box.adjusted(pad, pad, -pad, -pad);
    if (card) {
        // The card is cut to what the text needs, capped at the box's height on the next line, so
        // a short text gets a shorter card pinned to the box's top.
        const qreal height = titleHeight * 1.4 + lines.size() * lineHeight + pad * 2;
        QPainterPath path;
        path.addRoundedRect(QRectF(box.topLeft(), QSizeF(box.width(), qMin(box.height(), height))), pad, pad);
        painter.fillPath(path, QColor(0x10, 0x18, 0x20, 235));
        painter.setPen(QPen(accent(), titlePixels * 0.12));
        painter.drawPath(path);
    }
    painter.setPen(Qt::white);
    painter.setFont(titleFont);
    painter.drawText(
        QRectF(text.topLeft(), QSizeF(text.width(), titleHeight)), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.setPen(QColor(0xDD, 0xDD, 0xDD));
    painter.setFont(lineFont);
    // Lines start 1.4 title heights down, the same allowance the card height uses, each one 1.15
    // of its font's height apart.
    qreal y = text.top() + titleHeight * 1.4;
    for (const QString &line : lines) {
        painter.drawText(QRectF(text.left(), y, text.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    painter.restore();
}
