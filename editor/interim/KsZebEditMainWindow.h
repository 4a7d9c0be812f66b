#pragma once

#include <QWidget>

// The editor's top-level window, empty until the real editor lands. Closing it is reported as
// sigCloseWindow(); the recorder then hides it and keeps it for the next opening.
class KsZebEditMainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit KsZebEditMainWindow(QWidget *parent);

signals:
    void sigCloseWindow();

public slots:
    // Brings a minimised window back; the recorder calls it by name.
    void restoreWindow();

protected:
    void closeEvent(QCloseEvent *event) override;
};
