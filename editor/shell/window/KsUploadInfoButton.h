#pragma once

#include <QPushButton>

class QLabel;
class QProgressBar;

// The navigation bar's upload status: a progress bar and "(n/m)".
class KsUploadInfoButton : public QPushButton
{
    Q_OBJECT
public:
    explicit KsUploadInfoButton(QWidget *parent = nullptr);

    void setCounts(int a, int b);
    void setProgress(int value);
    int progress() const;
    QString countText() const;

private:
    QProgressBar *m_bar = nullptr;
    QLabel *m_number = nullptr;
    QLabel *m_count = nullptr;
};
