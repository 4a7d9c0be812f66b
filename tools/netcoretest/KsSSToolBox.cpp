/*
 * Constructs the page with only its parent; nothing else is set up.
 */
#include "KsSSToolBox.h"

KsSSToolBox::KsSSToolBox(QWidget *parent)
    : QWidget(parent)
{ }
