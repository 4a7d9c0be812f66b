#pragma once

// Pictures compared as a person sees them: laid over black at one size (the first one's), so
// transparency and scale do not count, only what is drawn.
#include <QImage>
#include <QPainter>
#include <QPair>
#include <QStringList>
#include <QVector>

#include <cstdlib>

namespace PictureCompare {

inline QImage onBlack(const QImage &picture, const QSize &size)
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(out.rect(), picture);
    return out;
}

// The share of pixels (0 to 1) whose colour differs by more than 24 levels per channel on
// average: a stroke more or less counts, a shade of anti-aliasing does not.
inline double difference(const QImage &a, const QImage &b)
{
    const QSize size = a.size().isEmpty() ? QSize(32, 32) : a.size();
    const QImage x = onBlack(a, size);
    const QImage y = onBlack(b, size);
    int differing = 0;
    for (int row = 0; row < size.height(); ++row)
        for (int col = 0; col < size.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 72)
                ++differing;
        }
    return double(differing) / (size.width() * size.height());
}

// One colour everywhere (a blank or a plain plate).
inline bool isFlat(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = image.pixel(0, 0);
    for (int row = 0; row < image.height(); ++row)
        for (int col = 0; col < image.width(); ++col)
            if (image.pixel(col, row) != first)
                return false;
    return true;
}

using Named = QVector<QPair<QString, QImage>>;

// "a ~ b" for every pair whose difference is below minimum, and "a flat" for every flat picture.
inline QStringList lookAlike(const Named &pictures, double minimum)
{
    QStringList faults;
    for (int i = 0; i < pictures.size(); ++i) {
        if (pictures[i].second.isNull() || isFlat(pictures[i].second))
            faults << pictures[i].first + QStringLiteral(" flat");
        for (int j = i + 1; j < pictures.size(); ++j)
            if (difference(pictures[i].second, pictures[j].second) < minimum)
                faults << pictures[i].first + QStringLiteral(" ~ ") + pictures[j].first;
    }
    return faults;
}

} // namespace PictureCompare
