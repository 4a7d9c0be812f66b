#pragma once

#include <QPushButton>

// A push button that draws only a picture chosen by its state: base name B for normal,
// B_hover, B_pressed and B_disabled, each falling back as the pictures at hand allow.
class KsPushButton : public QPushButton
{
    Q_OBJECT

public:
    KsPushButton(QWidget *parent, double scale);

    void setIconPath(const QString &base);
    int state() const { return m_state; }
    // The picture the next paint draws (empty when there is none).
    QString currentPicture() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int m_state = 0;
    QString m_base;
    bool m_pressed = false;
    double m_scale;
};
