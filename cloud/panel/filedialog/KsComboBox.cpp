/*
 * Ignoring the wheel event passes it on to the parent, which scrolls instead.
 */
#include "KsComboBox.h"

#include <QWheelEvent>

void KsComboBox::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}
