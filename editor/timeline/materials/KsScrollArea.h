#pragma once

#include <QScrollArea>

// The source grid's scroll area: it never scrolls sideways by keyboard; other keys go on to the
// parent.
class KsScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
