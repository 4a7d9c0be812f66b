#pragma once

#include <QWidget>

// A tool box page that announces a province name for a list.
class KsSSToolBox : public QWidget
{
    Q_OBJECT
public:
    explicit KsSSToolBox(QWidget *parent = nullptr);

signals:
    void sig_addpronametolist(QString Name);
};
