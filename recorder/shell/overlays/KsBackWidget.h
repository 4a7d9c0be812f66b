#pragma once

#include <QWidget>

class QPushButton;
class KsCameraWidget;

// The camera window's decoration: a dashed red border, corner marks and the full-screen
// button in the bottom-right corner. It lets the mouse through; the camera window decides
// about the button by where the press happened.
class KsBackWidget : public QWidget
{
    Q_OBJECT

public:
    KsBackWidget(double scale, QWidget *parent = nullptr);

    QPushButton *fullButton() const { return m_fullBtn; }
    bool isFullScreen() const { return m_fullScreen; }
    void setFullScreen(bool on) { m_fullScreen = on; }
    bool isButtonEnabled() const { return m_buttonEnabled; }
    void setButtonEnabled(bool on) { m_buttonEnabled = on; }

public slots:
    void slotOnBtnClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_scale;
    QPushButton *m_fullBtn = nullptr;
    KsCameraWidget *m_camera = nullptr;
    bool m_fullScreen = false;
    bool m_buttonEnabled = true;
};
