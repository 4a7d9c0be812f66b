#pragma once

#include "KsPromptDlgShell.h"

class KsZebAboutDlgInnerWidget;

// The modal about dialog (a prompt dialog kept above other windows).
class KsZebAboutDlg : public KsPromptDlgShell
{
    Q_OBJECT

public:
    KsZebAboutDlg(const bool &checkEnabled, const QString &title, const double &scale, QWidget *parent = nullptr);
    ~KsZebAboutDlg() override;

    KsZebAboutDlgInnerWidget *innerWidget() const { return m_inner; }

private:
    KsZebAboutDlgInnerWidget *m_inner = nullptr;
};
