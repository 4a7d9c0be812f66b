#pragma once

#include <QToolBox>

// A tool box that logs the page it turns to.
class KsUserToolBox : public QToolBox
{
    Q_OBJECT
public:
    explicit KsUserToolBox(QWidget *parent = nullptr);

public slots:
    void onCurrentChanged(int index);
};
