#pragma once

#include "KsPromptDlgShellInnerWidget.h"

#include <QScopedPointer>

class SettingsInnerWidgetPrivate;

// The page of the recording settings dialog: pointer, control panel, shortcuts, time limit,
// quality and close action, loaded from and saved to the settings record.
class SettingsInnerWidget : public KsPromptDlgShellInnerWidget
{
    Q_OBJECT

public:
    SettingsInnerWidget(const double &scale, QWidget *parent = nullptr);
    ~SettingsInnerWidget() override;

    // Stores the page's choices in the settings record and writes settings.ini.
    void saveSettings();

signals:
    void sigMoved(const QPoint &offset);

public slots:
    void onMouseToggled(bool toggled);
    void onMouseRecordToggled(bool toggled);
    void onMouseDisplayToggled(bool toggled);
    void onShortCutChanged();
    void onRectTimeValueChanged(const QString &text);

private:
    QScopedPointer<SettingsInnerWidgetPrivate> d_ptr;
    Q_DECLARE_PRIVATE(SettingsInnerWidget)
};
