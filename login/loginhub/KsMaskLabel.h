#pragma once

#include <QLabel>

// A label that paints its picture clipped to a circle (user avatars) and reports left clicks.
class KsMaskLabel : public QLabel
{
    Q_OBJECT
public:
    explicit KsMaskLabel(QWidget *parent = nullptr);

signals:
    void sigIconCliceked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
