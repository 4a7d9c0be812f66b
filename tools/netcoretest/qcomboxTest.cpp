/*
 * Places one searchable combo box in a vertical layout and opens its list whenever the box reports
 * a mouse click, ignoring the text that comes with the click.
 */
#include "qcomboxTest.h"

#include "KsComboBoxWithSearch.h"

#include <QVBoxLayout>

qcomboxTest::qcomboxTest(QWidget *parent)
    : QWidget(parent)
{
    auto *combo = new KsComboBoxWithSearch(this);
    // Stored as its base QComboBox, so the header needs only a forward declaration.
    m_combo = combo;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(combo);
    connect(combo, &KsComboBoxWithSearch::sigMouseClick, this, &qcomboxTest::sltMouseClickWithSearch);
}

void qcomboxTest::sltMouseClickWithSearch(QString)
{
    m_combo->showPopup();
}
