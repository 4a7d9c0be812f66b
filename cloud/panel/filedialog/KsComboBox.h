#pragma once

#include <QComboBox>

// The type box of the filter row: the wheel scrolls the page around it, never the filter.
class KsComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent *event) override;
};
