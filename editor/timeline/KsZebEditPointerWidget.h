#pragma once

#include <QPoint>
#include <QWidget>

#include <memory>

class KsZebPointerScreen;

// The play-head: a floating cursor image the user drags to scrub. Near the screen edges a drag
// turns into paging requests while the mouse cursor is held in place. Works in parent pixels.
class KsZebEditPointerWidget : public QWidget
{
    Q_OBJECT

public:
    KsZebEditPointerWidget(const double &scale, QWidget *parent = nullptr);
    ~KsZebEditPointerWidget() override;

    int centerX() const;
    void setMoveRegion(const int &left, const int &right);
    void moveByOffset(const int &centerX, const int &y);
    void resetPosition();
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    void setAtStart(bool atStart) { m_atStart = atStart; }
    void setAtEnd(bool atEnd) { m_atEnd = atEnd; }
    void setPointerScreen(std::unique_ptr<KsZebPointerScreen> screen);

signals:
    void sigPosChanged();
    void sigPointerPressed();
    void sigPointerReleased();
    void sigPointerMoved(const int &pixeloffset);
    void sigPointerChangePage(const int &pixeloffset);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void realMove(int dx, int dy);
    void dragStep(int dx, int dy);
    // Whether the step at the cursor's horizontal movement d asks to hold (and maybe page).
    bool edgeStep(int d);

    double m_scale;
    std::unique_ptr<KsZebPointerScreen> m_screen;
    QPoint m_pressPos;
    QPoint m_lastCursor;
    bool m_pressed = false;
    bool m_paged = false;
    bool m_pagingEnabled = false;
    bool m_atStart = true;
    bool m_atEnd = false;
    int m_regionLeft = 0;
    int m_regionRight = 0;
    int m_placedX = 0;
};
