#pragma once

#include "KsMovableDlg.h"

class QLabel;
class QProgressBar;
class QPushButton;

// Modal progress of a long operation: title, bar, percentage and a cancel button. No key
// closes it; only the cancel button or the caller does.
class KsProgressDlg : public KsMovableDlg
{
    Q_OBJECT

public:
    explicit KsProgressDlg(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setRange(int min, int max);

    // "45.60%": hundredths truncated, not rounded.
    static QString percentText(int value, int maximum);

public slots:
    void updateProgress(int val);

signals:
    void cancelClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void onCancelClicked();

private:
    QLabel *m_lbTitle = nullptr;
    QLabel *m_lbProgress = nullptr;
    QProgressBar *m_barProgress = nullptr;
    QPushButton *m_pbCancel = nullptr;
};
