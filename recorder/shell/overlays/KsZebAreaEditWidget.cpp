/*
 * Covers the whole virtual desktop with a frameless, translucent, always-on-top window holding one
 * EditWidget that fills it edge to edge. The EditWidget's area-selected and mouse-move signals are
 * forwarded unchanged as this widget's own signals, so callers connect only here. Escape emits
 * exitAreaEdit.
 */
#include "KsZebAreaEditWidget.h"

#include "EditWidget.h"

#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

class KsZebAreaEditWidgetPrivate
{
public:
    KsZebAreaEditWidgetPrivate(KsZebAreaEditWidget *widget, double s)
        : q_ptr(widget)
        , scale(s)
    { }

    KsZebAreaEditWidget *q_ptr;
    double scale;
    EditWidget *edit = nullptr;
};

KsZebAreaEditWidget::KsZebAreaEditWidget(const double &scale, QWidget *parent)
    : KsMovableWidget(false, true, parent)
    , d_ptr(new KsZebAreaEditWidgetPrivate(this, scale))
{
    Q_D(KsZebAreaEditWidget);
    // Dragging the window itself is switched off, so it stays aligned with the desktop it covers.
    setMoveEnabled(false);
    qDebug() << "KsZebAreaEditWidget::KsZebAreaEditWidget";
    setMouseTracking(true);
    // virtualGeometry spans every screen of the desktop, so the selection can reach any monitor,
    // not only the primary one.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    setGeometry(desktop);
    setFixedSize(desktop.size());
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->edit = new EditWidget(scale, this);
    layout->addWidget(d->edit);
    connect(d->edit, &EditWidget::sigAreaSelected, this, &KsZebAreaEditWidget::sigAreaSelected);
    connect(d->edit, &EditWidget::sigMouseMove, this, &KsZebAreaEditWidget::sigMouseMove);
}

KsZebAreaEditWidget::~KsZebAreaEditWidget()
{
    qDebug() << "KsZebAreaEditWidget::~KsZebAreaEditWidget";
}

EditWidget *KsZebAreaEditWidget::editWidget() const
{
    Q_D(const KsZebAreaEditWidget);
    return d->edit;
}

void KsZebAreaEditWidget::keyPressEvent(QKeyEvent *event)
{
    // Every other key is swallowed here and not passed on to the base class.
    if (event->key() == Qt::Key_Escape)
        emit exitAreaEdit();
}
