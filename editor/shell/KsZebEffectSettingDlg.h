/*
 * Declares the transition-duration dialog on the shared dialog frame, with a signal that carries
 * the saved value.
 */
#pragma once

#include "KsZebEditDialogFrame.h"

class KsZebEditSettingsData;
class QDoubleSpinBox;

// How long one transition lasts: edited in seconds, handed on in milliseconds.
class KsZebEffectSettingDlg : public KsZebEditDialogFrame
{
    Q_OBJECT

public:
    // duration is in milliseconds and becomes the store's effect duration at once.
    KsZebEffectSettingDlg(int duration, QWidget *parent = nullptr);
    ~KsZebEffectSettingDlg() override;

    void saveSettings() override;

signals:
    // Carries the saved duration in milliseconds.
    void sigEffectDurationChanged(const int &duration);

public slots:
    // Raises values below 0.1 s.
    void onTimeValueChanged(double val);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildContent();

    KsZebEditSettingsData *m_settings;
    QDoubleSpinBox *m_spin = nullptr;
};
