#pragma once

#include <QWidget>

// A user list box that its close button closes.
class KsUserListBox : public QWidget
{
    Q_OBJECT
public:
    explicit KsUserListBox(QWidget *parent = nullptr);

public slots:
    void slotClickedClose(bool checked);
};
