#pragma once

#include <QWidget>

// Content of a KsPromptDlgShell; it asks the shell to accept or close through its signals.
class KsPromptDlgShellInnerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit KsPromptDlgShellInnerWidget(QWidget *parent = nullptr);

signals:
    void sigConfirm();
    void sigCancel();
};
