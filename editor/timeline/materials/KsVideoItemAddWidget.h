#pragma once

#include <QWidget>

// The first tile of the source grid: a button that imports files.
class KsVideoItemAddWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KsVideoItemAddWidget(QWidget *parent = nullptr);

signals:
    void sgnlAddClicked();
};
