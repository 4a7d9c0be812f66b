#pragma once

#include <QScopedPointer>
#include <QWidget>

class FloatingWidgetPrivate;

// The blinking ball at the screen's side edge that stands for the hidden control bar; a press
// on it brings the bar back.
class FloatingWidget : public QWidget
{
    Q_OBJECT

public:
    FloatingWidget(const double &scale, QWidget *parent = nullptr);
    ~FloatingWidget() override;

    bool isBlinking() const;

signals:
    void sigHide();

public slots:
    void onChangeStyle();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QScopedPointer<FloatingWidgetPrivate> d_ptr;
    Q_DECLARE_PRIVATE(FloatingWidget)
};
