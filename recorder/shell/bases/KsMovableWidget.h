#pragma once

#include <QScopedPointer>
#include <QWidget>

class KsMovableWidgetPrivate;

// Base of the recorder's frameless windows that the user drags with the mouse. With the
// outer-region limit set, a drag stops at the region's edges.
class KsMovableWidget : public QWidget
{
    Q_OBJECT

public:
    KsMovableWidget(const bool &limitToOuterRegion, const bool &moveItself, QWidget *parent = nullptr);
    ~KsMovableWidget() override;

    void setMoveEnabled(const bool &enabled);

signals:
    void sigPressed();
    void sigReleased();
    void sigToMove(QPoint offset);

public slots:
    void setOuterRegion(QRect region);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QScopedPointer<KsMovableWidgetPrivate> d_ptr;
    Q_DECLARE_PRIVATE(KsMovableWidget)
};
