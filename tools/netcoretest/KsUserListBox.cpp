/*
 * A bare widget whose close slot ignores the button's checked state and closes the widget.
 */
#include "KsUserListBox.h"

KsUserListBox::KsUserListBox(QWidget *parent)
    : QWidget(parent)
{ }

void KsUserListBox::slotClickedClose(bool)
{
    close();
}
