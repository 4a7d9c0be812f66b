#pragma once

#include "KsZebEditDialogFrame.h"

class KsZebEditSettingsData;
class QButtonGroup;
class QComboBox;

// Asks for the export quality and frame size; OK writes them (and the audio format that goes
// with the quality) into the settings store, from which the export reads its parameters.
class KsZebEditExportSettingDlg : public KsZebEditDialogFrame
{
    Q_OBJECT

public:
    explicit KsZebEditExportSettingDlg(QWidget *parent = nullptr);
    ~KsZebEditExportSettingDlg() override;

    void saveSettings() override;

public slots:
    void onButtonGroupClicked(int id);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildContent();
    QComboBox *buildResolution();

    KsZebEditSettingsData *m_settings;
    QButtonGroup *m_group = nullptr;
    QComboBox *m_resolution = nullptr;
};
