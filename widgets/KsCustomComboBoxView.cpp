/*
 * The combo box's pop-up list. It fixes its size, drops the frame, shadow and focus, and keeps the
 * scale factor so that scaleFactor() can hand it back.
 */
#include "KsCustomComboBoxView.h"

class KsCustomComboBoxViewPrivate
{
public:
    KsCustomComboBoxViewPrivate(KsCustomComboBoxView *view, double s)
        : q_ptr(view)
        , scale(s)
    { }

    KsCustomComboBoxView *q_ptr;
    double scale;
};

KsCustomComboBoxView::KsCustomComboBoxView(const QSize &size, const double &scale, QWidget *parent)
    : QListWidget(parent)
    , d_ptr(new KsCustomComboBoxViewPrivate(this, scale))
{
    setFixedSize(size);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setFocusPolicy(Qt::NoFocus);
}

KsCustomComboBoxView::~KsCustomComboBoxView() = default;

double KsCustomComboBoxView::scaleFactor() const
{
    Q_D(const KsCustomComboBoxView);
    return d->scale;
}
