#pragma once

#include <QPoint>
#include <QWidget>

// The moving part of the timeline page bar; reports drags in its own pixels.
class BarWidget : public QWidget
{
    Q_OBJECT

public:
    BarWidget(const double &scale, QWidget *parent = nullptr);

signals:
    void sigToMovePixel(int pixoffset);
    void sigToCompleteMove();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    double m_scale;
    bool m_pressed = false;
    QPoint m_pressPos;
};
