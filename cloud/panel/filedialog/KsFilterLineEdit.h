#pragma once

#include <QLineEdit>

// The file-name edit: refuses characters that cannot stand in a file name and reports every
// press after handling it, so the row can select the whole name on the first click.
class KsFilterLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit KsFilterLineEdit(QWidget *parent = nullptr);

signals:
    void sigMousePressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
