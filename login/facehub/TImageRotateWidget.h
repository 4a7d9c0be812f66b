#pragma once

#include <QWidget>

class TImageRotateWidgetPrivate;

// A picture turned about the widget's centre by a fixed step every tick: the ring around the
// camera picture and the spinner of the tip overlay.
class TImageRotateWidget : public QWidget
{
    Q_OBJECT

public:
    TImageRotateWidget(int width, int height, QWidget *parent = nullptr);

    void setPixmap(const QPixmap &pixmap);
    void clearPixmap();
    // Whole degrees per tick; the fraction is dropped.
    void setRotateStep(float degrees);
    void startRotate();
    void stopRotate();
    // Tick interval; 30 ms unless a test asks for another.
    void setInterval(int intervalMs);

    int rotateStep() const;
    int currentAngle() const;
    bool isRotating() const;
    bool hasPixmap() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TImageRotateWidgetPrivate *d;
};
