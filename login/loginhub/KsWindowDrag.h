#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

// Moves a frameless window while the left button drags it; other buttons do nothing.
class KsWindowDrag
{
public:
    void press(QWidget *window, const QMouseEvent *event);
    void move(QWidget *window, const QMouseEvent *event) const;
    void release(const QMouseEvent *event);

private:
    bool m_dragging = false;
    QPoint m_offset;
};
