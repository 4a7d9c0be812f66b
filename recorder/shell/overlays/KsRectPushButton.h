#pragma once

#include <QWidget>

// The control bar's snapshot button, painted from its pictures. A mouse click emits
// sigBtnClicked; a touch only shows the pressed picture for a moment and takes no snapshot.
class KsRectPushButton : public QWidget
{
    Q_OBJECT

public:
    explicit KsRectPushButton(QWidget *parent = nullptr);

    void setTransparent(bool on);
    bool isTransparent() const { return m_transparent; }
    bool isPressed() const { return m_pressed; }

    // How long the pressed picture stays after a touch ends.
    static constexpr int kTouchReleaseMs = 300;

signals:
    void sigBtnClicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void releaseAfterTouch();

    bool m_pressed = false;
    bool m_transparent = false;
    double m_scale;
};
