#pragma once

#include <QWidget>

class KsSlider;

// Small vertical volume pop-up around a KsSlider; the caller sets range, value and size.
class KsSliderWidget : public QWidget
{
    Q_OBJECT

public:
    explicit KsSliderWidget(QWidget *parent = nullptr);

    KsSlider *m_slider = nullptr;
};
