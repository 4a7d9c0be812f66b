/*
 * Emits each press first and only then lets QListWidget handle it.
 */
#include "KsFileListWidget.h"

KsFileListWidget::KsFileListWidget(QWidget *parent)
    : QListWidget(parent)
{
}

void KsFileListWidget::mousePressEvent(QMouseEvent *event)
{
    emit sgl_CancelSelAll(event);
    QListWidget::mousePressEvent(event);
}
