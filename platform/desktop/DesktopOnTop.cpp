#include "DesktopOnTop.h"

#include <QWidget>

void desktopShowOnTop(QWidget *window)
{
    if (!window)
        return;
    QWidget *top = window->window();
    if (!top->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // Changing the flags of a shown window hides it; it is shown again just below.
        top->setWindowFlags(top->windowFlags() | Qt::WindowStaysOnTopHint);
    }
    top->show();
    top->raise();
}
