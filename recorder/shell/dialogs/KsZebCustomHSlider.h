#pragma once

#include "KsVerticalSlider.h"

#include <QScopedPointer>

class KsZebCustomHSliderPrivate;

// Horizontal pointer-size slider (10..40) whose value bubble previews the highlight dot
// while the user works it; the bubble hides 3000 ms after it was last shown.
class KsZebCustomHSlider : public KsVerticalSlider
{
    Q_OBJECT

public:
    KsZebCustomHSlider(const double &scale, QWidget *parent = nullptr);
    ~KsZebCustomHSlider() override;

public slots:
    void onValueChanged(quint32 v);
    void onSliderPressed();
    void onSliderReleased();
    void onBubbleHide();
    void onMoved(const QPoint &offset);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QScopedPointer<KsZebCustomHSliderPrivate> d_ptr;
    Q_DECLARE_PRIVATE(KsZebCustomHSlider)
};
