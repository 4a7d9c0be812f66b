#pragma once

#include "KsMovableWidget.h"

#include <QRect>
#include <QScopedPointer>

class EditWidget;
class KsZebAreaEditWidgetPrivate;

// The whole-desktop window on which the user drags the area to record. Escape leaves it.
class KsZebAreaEditWidget : public KsMovableWidget
{
    Q_OBJECT

public:
    KsZebAreaEditWidget(const double &scale, QWidget *parent = nullptr);
    ~KsZebAreaEditWidget() override;

    EditWidget *editWidget() const;

signals:
    void sigAreaSelected(QRect rect);
    void exitAreaEdit();
    void sigMouseMove();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QScopedPointer<KsZebAreaEditWidgetPrivate> d_ptr;
    Q_DECLARE_PRIVATE(KsZebAreaEditWidget)
};
