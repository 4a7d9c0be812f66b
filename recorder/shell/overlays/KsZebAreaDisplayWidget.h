#pragma once

#include "KsResizableWidget.h"

#include <QScopedPointer>

class KsZebAreaDisplayWidgetPrivate;

// The frame around the recorded area: a whole-desktop resizable frame whose drags are turned
// into sigAreaMoved requests kept inside the outer region (and around the inner one); the
// controller answers them with setRect.
class KsZebAreaDisplayWidget : public KsResizableWidget
{
    Q_OBJECT

public:
    KsZebAreaDisplayWidget(const double &scale, QWidget *parent = nullptr);
    ~KsZebAreaDisplayWidget() override;

    void setResizable(const bool &on) override;

signals:
    void sigAreaMoved(QRect rect);

public slots:
    void setRect(const QRect &rect, const bool &needEnlarge = false) override;
    void onCtrlPointMoved(QPoint pt);
    void onGeoChanged(QRect rect);

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QScopedPointer<KsZebAreaDisplayWidgetPrivate> d_ptr;
    Q_DECLARE_PRIVATE(KsZebAreaDisplayWidget)
};
