#include "KsTopmost.h"

#include <QWidget>

void ksShowTopmost(QWidget *window)
{
    if (!window)
        return;
    // Changing the flags of a shown window hides it; it is shown again below anyway.
    if (!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        window->setWindowFlags(window->windowFlags() | Qt::WindowStaysOnTopHint);
    window->show();
    window->raise();
}
