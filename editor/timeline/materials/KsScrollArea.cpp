#include "KsScrollArea.h"

#include <QKeyEvent>

void KsScrollArea::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)
        return;
    // Skipping the scroll area's own handling: the plain widget passes the key to the parent.
    QWidget::keyPressEvent(event);
}
