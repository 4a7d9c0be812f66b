#pragma once

#include "KsZebEditDialogFrame.h"

class KsZebEditSettingsData;
class QCheckBox;
class QComboBox;

// The editor's settings dialog: automatic saving on or off, and its interval in minutes.
class KsZebEditSettingDlg : public KsZebEditDialogFrame
{
    Q_OBJECT

public:
    explicit KsZebEditSettingDlg(QWidget *parent = nullptr);
    ~KsZebEditSettingDlg() override;

    void saveSettings() override;

public slots:
    void onCheckStateChanged(int state);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildContent();
    QComboBox *buildInterval();

    KsZebEditSettingsData *m_settings;
    QCheckBox *m_every = nullptr;
    QComboBox *m_interval = nullptr;
};
