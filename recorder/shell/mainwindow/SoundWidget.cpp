/*
 * A sound source's switch and level meter, with the button, meter and device id kept in a private
 * object. The button is checkable and checked means muted. Its toggled signal goes to
 * setCheckState, which hides the meter while muted. Its clicked signal is forwarded as btnClicked.
 * setPresent enables the switch and shows the meter together, and isSourceOn combines both states.
 */
#include "SoundWidget.h"

#include "KsMainWindowScale.h"
#include "VolumeDisplayer.h"

#include <QPushButton>

class SoundWidgetPrivate
{
public:
    QWidget *owner = nullptr;
    double scale = 1.0;
    QPushButton *button = nullptr;
    VolumeDisplayer *meter = nullptr;
    QString deviceId;
};

SoundWidget::SoundWidget(const QString &name, const double &scale, QWidget *parent)
    : QWidget(parent)
    , d(new SoundWidgetPrivate)
{
    d->owner = this;
    d->scale = scale;
    setFixedSize(ksScaled(36, scale), ksScaled(34, scale));
    setAttribute(Qt::WA_TranslucentBackground);

    d->button = new QPushButton(this);
    d->button->setObjectName(name);
    d->button->setGeometry(0, 0, ksScaled(24, scale), ksScaled(24, scale));
    d->button->setCheckable(true);
    d->button->setChecked(false);
    d->button->setFocusPolicy(Qt::NoFocus);
    // The normal state shows the _active picture, while checked and disabled share the _disable
    // picture, so a muted source and an absent source look the same.
    const QString pictures = QStringLiteral(
        "QPushButton#%1{background-color: transparent; border-image: url(:/img/images/main_widget/%1_active.png);}"
        "QPushButton#%1:disabled{background-color: transparent; border-image: "
        "url(:/img/images/main_widget/%1_disable.png);}"
        "QPushButton#%1:checked{background-color: transparent; border-image: "
        "url(:/img/images/main_widget/%1_disable.png);}");
    d->button->setStyleSheet(pictures.arg(name));
    connect(d->button, &QPushButton::clicked, this, &SoundWidget::btnClicked);
    // setCheckState's guard makes this toggled connection only update the meter, without setting
    // the check again.
    connect(d->button, &QPushButton::toggled, this, &SoundWidget::setCheckState);

    // Only the meter's top 10 design rows lie inside this widget and show.
    d->meter = new VolumeDisplayer(scale, this);
    d->meter->setGeometry(0, ksScaled(24, scale), ksScaled(24, scale), ksScaled(20, scale));
    d->meter->setStyleSheet(QStringLiteral("background-color: #ffff00;"));
}

SoundWidget::~SoundWidget() = default;

QString SoundWidget::deviceId() const
{
    return d->deviceId;
}

void SoundWidget::setDeviceId(const QString &deviceId)
{
    d->deviceId = deviceId;
}

QPushButton *SoundWidget::button() const
{
    return d->button;
}

VolumeDisplayer *SoundWidget::meter() const
{
    return d->meter;
}

bool SoundWidget::isSourceOn() const
{
    // A muted source or a disabled (absent) source both count as off.
    return !d->button->isChecked() && d->button->isEnabled();
}

void SoundWidget::setPresent(bool present)
{
    d->button->setEnabled(present);
    d->meter->setVisible(present);
}

// Also callable from outside to mute or unmute; the meter is hidden exactly while the switch is
// checked.
void SoundWidget::setCheckState(bool checked)
{
    if (d->button->isChecked() != checked)
        d->button->setChecked(checked);
    d->meter->setVisible(!checked);
}
