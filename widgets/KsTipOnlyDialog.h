#pragma once

#include "KsMovableDlg.h"

class QLabel;
class QPushButton;

// Modal notice: a title, a wrapped text and one confirmation button (exec() gives 1; Esc 0).
class KsTipOnlyDialog : public KsMovableDlg
{
    Q_OBJECT

public:
    explicit KsTipOnlyDialog(QWidget *parent = nullptr);

    void setInfo(const QString &title, const QString &tip);

private:
    QLabel *lbTitle = nullptr;
    QLabel *lbTip = nullptr;
    QPushButton *pbOK = nullptr;
};
