#pragma once

#include <QListWidget>

// The list of the list view: reports every press before handling it, so the view can tell a
// press on empty space from a press on a row.
class KsFileListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit KsFileListWidget(QWidget *parent = nullptr);

signals:
    void sgl_CancelSelAll(QMouseEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
