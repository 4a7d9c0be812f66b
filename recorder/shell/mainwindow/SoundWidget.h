#pragma once

#include <QWidget>

#include <memory>

class QPushButton;
class SoundWidgetPrivate;
class VolumeDisplayer;

// A sound source's switch (checked = muted) with its level meter below it.
class SoundWidget : public QWidget
{
    Q_OBJECT
public:
    SoundWidget(const QString &name, const double &scale, QWidget *parent = nullptr);
    ~SoundWidget() override;

    QString deviceId() const;
    void setDeviceId(const QString &deviceId);
    QPushButton *button() const;
    VolumeDisplayer *meter() const;
    // On: present (its switch enabled) and not muted.
    bool isSourceOn() const;
    // Present or not: the switch is enabled and the meter shown exactly when it is.
    void setPresent(bool present);

signals:
    void btnClicked(bool checked);

public slots:
    void setCheckState(bool checked);

private:
    std::unique_ptr<SoundWidgetPrivate> d;
};
