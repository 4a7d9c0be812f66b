#pragma once

#include <QSlider>

// Slider that jumps to the clicked point, reports every drag position through its own
// signals and ignores the arrow keys and the wheel.
class KsSlider : public QSlider
{
    Q_OBJECT

public:
    explicit KsSlider(QWidget *parent = nullptr);

    // The value whose handle centre lies under the position (widget coordinates).
    int valueFromPosition(const QPoint &pos) const;

signals:
    void sigSValueChange(quint32 value);
    void sigSPressed();
    void sigSReleased();
    void sigDeactivate();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};
