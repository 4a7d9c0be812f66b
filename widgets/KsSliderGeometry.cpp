/*
 * Asks the slider's style for its handle and groove rectangles and turns a pointer position into a
 * value along the slider's orientation.
 */
#include "KsSliderGeometry.h"

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace KsSliderGeometry {

QRect handleRect(const QSlider *slider, const QStyleOptionSlider &option)
{
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

QRect grooveRect(const QSlider *slider, const QStyleOptionSlider &option)
{
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
}

int valueAt(const QSlider *slider, const QStyleOptionSlider &option, const QPoint &pos)
{
    const QRect handle = handleRect(slider, option);
    const QRect groove = grooveRect(slider, option);
    const bool horizontal = slider->orientation() == Qt::Horizontal;
    const int p = horizontal ? pos.x() : pos.y();
    const int length = horizontal ? handle.width() : handle.height();
    const int g0 = horizontal ? groove.x() : groove.y();
    const int g1 = horizontal ? groove.right() : groove.bottom();
    // The handle's centre goes under the pointer.
    const int position = int(p - length * 0.5);
    // The handle's travel is the groove length minus the handle length. A groove from 0 to 99 and
    // a 10 px handle give a span of 90, so position 45 on range 0 to 90 gives 45; upsideDown
    // reverses it.
    return QStyle::sliderValueFromPosition(
        slider->minimum(), slider->maximum(), position - g0, g1 - length - g0 + 1, option.upsideDown);
}

} // namespace KsSliderGeometry
