/*
 * Hosts a SettingsInnerWidget page in the prompt dialog shell as a tool window of 576 by 770
 * scaled pixels, passed to desktopShowOnTop. accept saves the page's values before the dialog
 * closes.
 */
#include "KsZebSettingsDlg.h"

#include "DesktopOnTop.h"
#include "SettingsInnerWidget.h"

#include <QCoreApplication>

class KsZebSettingsDlgPrivate
{
public:
    explicit KsZebSettingsDlgPrivate(KsZebSettingsDlg *q)
        : q_ptr(q)
    { }

    KsZebSettingsDlg *q_ptr;
    SettingsInnerWidget *page = nullptr;
};

KsZebSettingsDlg::KsZebSettingsDlg(const double &scale, QWidget *parent)
    : KsPromptDlgShell(QCoreApplication::translate("QObject", "ID_SETTINGS"), parent)
    , d_ptr(new KsZebSettingsDlgPrivate(this))
{
    Q_D(KsZebSettingsDlg);
    d->page = new SettingsInnerWidget(scale, this);
    // The value bubble is a window of its own: it follows the dialog's drag steps.
    connect(this, &KsPromptDlgShell::sigMoved, d->page, &SettingsInnerWidget::sigMoved);
    setFixedSize(int(576 * scale), int(770 * scale));
    setContentWidget(d->page);
    setWindowFlags(windowFlags() | Qt::Tool);
    desktopShowOnTop(this);
}

KsZebSettingsDlg::~KsZebSettingsDlg() = default;

void KsZebSettingsDlg::accept()
{
    // Saving comes first, so the settings are written before exec() returns Accepted.
    d_func()->page->saveSettings();
    QDialog::accept();
}
