#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>

// Frameless, translucent dialog that the user drags with the left button inside a drag
// rectangle (the whole dialog while the rectangle is null).
class KsMovableDlg : public QDialog
{
    Q_OBJECT

public:
    explicit KsMovableDlg(QWidget *parent = nullptr);

    void setDragRect(const QRect &rect);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect m_dragRect;
    QPoint m_pressPos;
    bool m_dragging = false;
};
