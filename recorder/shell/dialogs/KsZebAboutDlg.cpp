/*
 * Builds the about dialog as a prompt-dialog shell holding the about content at a fixed scaled
 * size, flagged as a tool window that stays on top.
 */
#include "KsZebAboutDlg.h"

#include "KsZebAboutDlgInnerWidget.h"

#include <QDebug>

KsZebAboutDlg::KsZebAboutDlg(const bool &checkEnabled, const QString &title, const double &scale, QWidget *parent)
    : KsPromptDlgShell(title, parent)
{
    m_inner = new KsZebAboutDlgInnerWidget(checkEnabled, scale, this);
    setContentWidget(m_inner);
    setFixedSize(int(540 * scale), int(422 * scale));
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
}

KsZebAboutDlg::~KsZebAboutDlg()
{
    qDebug() << "KsZebAboutDlg::~KsZebAboutDlg";
}
