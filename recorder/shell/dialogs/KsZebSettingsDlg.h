#pragma once

#include "KsPromptDlgShell.h"

#include <QScopedPointer>

class KsZebSettingsDlgPrivate;
class SettingsInnerWidget;

// The modal recording settings dialog. OK stores the page's choices and saves settings.ini,
// then exec() returns Accepted; Cancel and the close button change nothing.
class KsZebSettingsDlg : public KsPromptDlgShell
{
    Q_OBJECT

public:
    KsZebSettingsDlg(const double &scale, QWidget *parent = nullptr);
    ~KsZebSettingsDlg() override;

    void accept() override;

private:
    QScopedPointer<KsZebSettingsDlgPrivate> d_ptr;
    Q_DECLARE_PRIVATE(KsZebSettingsDlg)
};
