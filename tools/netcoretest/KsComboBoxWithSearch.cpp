/*
 * Makes the combo box editable, so its text can be typed as well as picked.
 */
#include "KsComboBoxWithSearch.h"

KsComboBoxWithSearch::KsComboBoxWithSearch(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
}
