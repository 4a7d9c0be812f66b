#pragma once

#include <QRect>

class QSlider;
class QStyleOptionSlider;
class QPoint;

// Where a slider's handle and groove lie, and which value a pointer position stands for.
namespace KsSliderGeometry {

QRect handleRect(const QSlider *slider, const QStyleOptionSlider &option);
QRect grooveRect(const QSlider *slider, const QStyleOptionSlider &option);
int valueAt(const QSlider *slider, const QStyleOptionSlider &option, const QPoint &pos);

} // namespace KsSliderGeometry
