/*
 * Connects its own page-change signal to a slot that logs the title of the page that became
 * current.
 */
#include "KsUserToolBox.h"

#include <QDebug>

KsUserToolBox::KsUserToolBox(QWidget *parent)
    : QToolBox(parent)
{
    connect(this, &QToolBox::currentChanged, this, &KsUserToolBox::onCurrentChanged);
}

void KsUserToolBox::onCurrentChanged(int index)
{
    // When no page is current the index is -1, and itemText then gives an empty title.
    qDebug() << "KsUserToolBox::onCurrentChanged" << itemText(index);
}
