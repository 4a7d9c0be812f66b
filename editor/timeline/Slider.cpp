/*
 * Builds the zoom control: two image buttons styled from their object names around a slider, all
 * sized by the given scale. Slider value changes reach sigValueChanged as a (previous, current)
 * pair through onMagTimesChanged, with m_previous holding the last value reported. The buttons
 * step the value by one and log a usage event. The connection from the slider to onMagTimesChanged
 * is made in resetZoom, not in the constructor.
 */
#include "Slider.h"

#include "IKsClound.h"
#include "KsSlider.h"
#include "KsZebTimelineResources.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QPushButton>

#include <cmath>

namespace {
// %1 is the button's object name, so each state picks its image by suffix, e.g.
// slice_zoomin_hover.png while hovered.
const char kButtonStyle[]
    = "QPushButton#%1{ background-color: transparent; border-image: url(:/img/images/track/%1.png); }"
      "QPushButton#%1:disabled{ border-image: url(:/img/images/track/%1_disable.png);}"
      "QPushButton#%1:hover{ border-image: url(:/img/images/track/%1_hover.png);}"
      "QPushButton#%1:pressed{ border-image: url(:/img/images/track/%1_active.png);}"
      "QToolTip{ background:rgba(0,0,0,0);color:#fcfcfc;border-image: "
      "url(:/img/images/main_widget/ID_TOOPTIP_TOP.png);}";
// At scale 1: groove and handle are 12 px, a handle radius of 6 makes it round, and a 3 px margin
// top and bottom leaves a 6 px bar with 2 px corners.
const char kSliderStyle[]
    = "QSlider::groove:horizontal{background: transparent;height:%1px; border: none;}"
      "QSlider::handle{ background: #d8d8d8; border: none; width: %1px; height:%1px; border-radius:%2px; }"
      "QSlider::add-page:horizontal{ background: #424242; margin:%3px 0 ; border-top-right-radius: %4px; "
      "border-bottom-right-radius: %4px;}"
      "QSlider::sub-page:horizontal{ background: #424242; margin:%3px 0 ; border-top-left-radius: %4px; "
      "border-bottom-left-radius: %4px;}";
} // namespace

Slider::Slider(const double &scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{
    initTimelineResources();
    // Floored, e.g. at scale 1.25, 24 gives 30 and 180 gives 225.
    auto floorScaled = [this](double n) { return int(std::floor(n * m_scale)); };
    setFixedSize(int(266 * m_scale), int(24 * m_scale));
    const QSize square(floorScaled(24), floorScaled(24));
    m_buttons.insert(QStringLiteral("slice_zoomout"),
        ButtonInfo { QStringLiteral("slice_zoomout"), tr("ID_ZOOMOUT"), square, SLOT(onZoomOut()), nullptr });
    m_buttons.insert(QStringLiteral("slice_zoomin"),
        ButtonInfo { QStringLiteral("slice_zoomin"), tr("ID_ZOOMIN"), square, SLOT(onZoomIn()), nullptr });
    // m_buttons[...] returns a reference into the map, so makeButton stores the created button in
    // the entry that button(name) reads.
    QPushButton *zoomOut = makeButton(m_buttons[QStringLiteral("slice_zoomout")]);
    QPushButton *zoomIn = makeButton(m_buttons[QStringLiteral("slice_zoomin")]);

    m_slider = new KsSlider(this);
    m_slider->setOrientation(Qt::Horizontal);
    m_slider->setFixedSize(floorScaled(180), floorScaled(12));
    m_slider->setStyleSheet(QString::fromLatin1(kSliderStyle)
                                .arg(floorScaled(12))
                                .arg(floorScaled(6))
                                .arg(floorScaled(3))
                                .arg(floorScaled(2)));
    // At scale 1 the row is 24 + 16 + 180 + 16 + 24 = 260 px inside a 266 px wide widget.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(zoomOut);
    layout->addSpacing(floorScaled(16));
    layout->addWidget(m_slider);
    layout->addSpacing(floorScaled(16));
    layout->addWidget(zoomIn);
    m_slider->installEventFilter(this);
}

Slider::~Slider() = default;

QPushButton *Slider::makeButton(ButtonInfo &info)
{
    auto *button = new QPushButton(this);
    button->setFocusPolicy(Qt::NoFocus);
    button->setObjectName(info.name);
    button->setToolTip(info.toolTip);
    button->setFixedSize(info.size);
    button->setStyleSheet(QString::fromLatin1(kButtonStyle).arg(info.name));
    // String-based connect: the stored SLOT text, e.g. onZoomOut(), takes no arguments, so
    // clicked's bool is dropped.
    connect(button, SIGNAL(clicked(bool)), this, info.target.constData());
    info.button = button;
    return button;
}

void Slider::setRange(int minimum, int maximum)
{
    m_slider->setRange(minimum, maximum);
}

int Slider::value() const
{
    return m_slider->value();
}

void Slider::resetZoom()
{
    // The jump to the minimum happens with the slot disconnected, so it reports nothing;
    // disconnecting before connecting also leaves one connection however often this runs.
    disconnect(m_slider, &QSlider::valueChanged, this, &Slider::onMagTimesChanged);
    m_slider->setValue(m_slider->minimum());
    connect(m_slider, &QSlider::valueChanged, this, &Slider::onMagTimesChanged);
    m_previous = 1;
    // The editor opens at the level that shows 144 s across the track.
    m_slider->setValue(8);
}

void Slider::onMagTimesChanged(int cur)
{
    emit sigValueChanged(m_previous, cur);
    m_previous = cur;
}

void Slider::onZoomOut()
{
    step(-1, QStringLiteral("id_click_timeline_zoomout"));
}

void Slider::onZoomIn()
{
    step(1, QStringLiteral("id_click_timeline_zoomin"));
}

void Slider::step(int delta, const QString &usageEvent)
{
    // Recorded before the change so that onMagTimesChanged reports the pair, e.g. 8 then 9 on zoom
    // in. At either end of the range setValue clamps and nothing is reported, but the usage event
    // is still logged.
    m_previous = m_slider->value();
    m_slider->setValue(m_previous + delta);
    IKsClound::getInstance()->addUserActionByQueue(usageEvent, QJsonObject());
}

bool Slider::eventFilter(QObject *watched, QEvent *event)
{
    return QWidget::eventFilter(watched, event);
}
