/*
 * A pop-up holding one vertical KsSlider on a rounded dark panel. The constructor sizes the
 * slider, panel margins and style from the application scale factor and fills the style's
 * placeholders.
 */
#include "KsSliderWidget.h"

#include "KsSlider.h"
#include "KsWidgetHelpers.h"

#include <QGridLayout>

using KsWidgetHelpers::scaled;

static const char *kSliderStyle
    = "QWidget#KsSliderWidget_wdBack{background:#3c3c3c;border-radius: %4px;}QSlider::groove:vertical{background: "
      "transparent; border: none;}QSlider::handle{ background: #eeeeee; border: none; width: %1px; height:%1px; "
      "border-radius:%2px; }QSlider::sub-page:vertical{ background: #666666; margin:%2px %3px ; "
      "border-top-left-radius: %4px; border-top-right-radius: %4px;}QSlider::add-page:vertical{ background: "
      "#72DDF2; margin:%2px %3px ; border-bottom-left-radius: %4px; border-bottom-right-radius: %4px;}";

KsSliderWidget::KsSliderWidget(QWidget *parent)
    : QWidget(parent)
{
    const double s = KsWidgetHelpers::appScaleFactor();
    setObjectName("KsSliderWidget");
    // As a popup, the window closes on a click outside it and takes input while shown.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    // Leaves the corners outside the panel's rounded background transparent.
    setAttribute(Qt::WA_TranslucentBackground);

    auto *back = new QWidget(this);
    back->setObjectName("KsSliderWidget_wdBack");
    back->setAttribute(Qt::WA_StyledBackground);

    m_slider = new KsSlider(back);
    m_slider->setObjectName("slSound");
    m_slider->setOrientation(Qt::Vertical);
    m_slider->setFixedWidth(scaled(12, s));

    auto *backLayout = new QGridLayout(back);
    // Six scaled pixels above and below keep the handle inside the rounded panel.
    backLayout->setContentsMargins(0, scaled(6, s), 0, scaled(6, s));
    backLayout->setSpacing(0);
    backLayout->addWidget(m_slider);

    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(back);

    // %1 is the handle size (12), %2 its radius and the page's vertical margin (6), %3 the page's
    // side margin (4), %4 the panel and page radius (2), all scaled.
    setStyleSheet(QString(kSliderStyle).arg(scaled(12, s)).arg(scaled(6, s)).arg(scaled(4, s)).arg(scaled(2, s)));
}
