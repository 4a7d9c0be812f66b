#pragma once

#include <QPoint>

// What the play-head needs of the screen: the pointer's position, warping it, and the width of
// the default screen's available area. Tests replace it to drive the edge zones offscreen.
class KsZebPointerScreen
{
public:
    virtual ~KsZebPointerScreen() = default;
    virtual QPoint cursorPos() const;
    virtual void setCursorPos(const QPoint &pos);
    virtual int availableWidth() const;
};
