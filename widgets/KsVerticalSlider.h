/*
 * Declares a vertical slider driven only by mouse press and drag, which signals presses, releases
 * and each new value.
 */
#pragma once

#include <QSlider>

// Vertical counterpart of KsSlider (maximum at the top) for the recorder's settings.
class KsVerticalSlider : public QSlider
{
    Q_OBJECT

public:
    explicit KsVerticalSlider(QWidget *parent = nullptr);

    // The value that the slider geometry maps a widget point to, without changing the slider.
    int valueFromPosition(const QPoint &pos) const;

signals:
    void sigSValueChange(quint32 value);
    void sigSPressed();
    void sigSReleased();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Set by an accepted press and cleared on release.
    bool m_pressed = false;
};
