/*
 * Empty constructor; the widget only adds the confirm and cancel signals.
 */
#include "KsPromptDlgShellInnerWidget.h"

KsPromptDlgShellInnerWidget::KsPromptDlgShellInnerWidget(QWidget *parent)
    : QWidget(parent)
{ }
