#pragma once

#include <QWidget>

class QStackedWidget;
class QPushButton;

// The two-step picture guide shown over the main window on first use. The got-it and
// finish buttons remember that it has been seen and hide it.
class KsZebRecGuideWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KsZebRecGuideWidget(QWidget *parent = nullptr);

    void showFirstPage();
    int currentPage() const;

private slots:
    void slotPushBtnClicked();

private:
    QPushButton *makeButton(const QString &name, const QSize &size, QWidget *page);

    QStackedWidget *m_stack = nullptr;
    double m_scale = 1.0;
};
