/*
 * Declares the zoom control, which sizes its parts by a scale factor and reports each zoom change
 * as a pair of slider values, previous then current.
 */
#pragma once

#include "ButtonInfo.h"

#include <QMap>
#include <QWidget>

class KsSlider;

// The zoom control: a slider over the zoom levels between zoom-out and zoom-in buttons.
class Slider : public QWidget
{
    Q_OBJECT

public:
    Slider(const double &scale, QWidget *parent = nullptr);
    ~Slider() override;

    void setRange(int minimum, int maximum);
    void resetZoom();
    int value() const;
    KsSlider *slider() const { return m_slider; }
    QPushButton *button(const QString &name) const { return m_buttons.value(name).button; }

signals:
    void sigValueChanged(const int &prevValue, const int &curValue);
    void sigZoomOut();
    void sigZoomIn();

public slots:
    void onMagTimesChanged(int cur);
    void onZoomOut();
    void onZoomIn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *makeButton(ButtonInfo &info);
    void step(int delta, const QString &usageEvent);

    double m_scale;
    KsSlider *m_slider = nullptr;
    // Last value reported; resetZoom sets it back to 1 before its own step.
    int m_previous = 1;
    QMap<QString, ButtonInfo> m_buttons;
};
