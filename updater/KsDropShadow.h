#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

// The drop shadow of a rounded frame, drawn from a picture made once. A graphics effect on the
// frame itself would blur the whole frame again on every repaint of anything above it (each
// progress step), which costs milliseconds per step on a translucent window.
class KsDropShadow : public QWidget
{
    Q_OBJECT
public:
    // frame: the shadowed frame's geometry in the parent; radius: its corner radius.
    KsDropShadow(const QRect &frame, int radius, const QColor &colour, double blurRadius, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage render() const;

    QRect m_frame;
    int m_radius;
    QColor m_colour;
    double m_blurRadius;
    QImage m_cache;
};
