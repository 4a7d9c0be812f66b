/*
 * Shows a dimmed, frameless, translucent tool window with a count-down animation centred in it.
 * The caller places and sizes it with setMovieRect and then calls startMovie. The
 * KsAnimatedWidget's sigToExit is forwarded as sigToComplete. The layout and the animation are
 * kept in a private object that the widget owns.
 */
#include "KsZebCountDownWidget.h"

#include "KsAnimatedWidget.h"
#include "KsOverlaysResources.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

class KsZebCountDownWidgetPrivate
{
public:
    KsZebCountDownWidgetPrivate(KsZebCountDownWidget *widget, double s)
        : owner(widget)
        , scale(s)
    { }

    KsZebCountDownWidget *owner;
    double scale;
    QVBoxLayout *layout = nullptr;
    KsAnimatedWidget *movie = nullptr;
};

KsZebCountDownWidget::KsZebCountDownWidget(const double &scale, QWidget *parent)
    : QWidget(parent)
    , d_ptr(new KsZebCountDownWidgetPrivate(this, scale))
{
    Q_D(KsZebCountDownWidget);
    // The resources must be registered before the animated widget below reads its images from the
    // resource path.
    ksInitOverlaysResources();
    qDebug() << "KsZebCountDownWidget::KsZebCountDownWidget";
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);

    d->layout = new QVBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("backWidget"));
    // #66000000 is black at about 40% opacity, which dims what lies beneath; the radius works out
    // to 0 px at any scale.
    back->setStyleSheet(
        QStringLiteral("QWidget#backWidget{ background-color: #66000000; border-radius: %1px;} ").arg(int(0 * scale)));
    d->layout->addWidget(back);

    auto *backLayout = new QVBoxLayout(back);
    backLayout->setContentsMargins(0, 0, 0, 0);
    backLayout->setSpacing(0);
    // At scale 1.5 the movie frame is 450 x 450 pixels.
    const int side = int(300 * scale);
    d->movie = new KsAnimatedWidget(QGuiApplication::primaryScreen()->availableGeometry(),
        QStringLiteral(":/img/images/countdownmovie"), QSize(side, side), 20, 0, scale, this);
    // Laid out inside the back widget, the movie becomes its ordinary child.
    backLayout->addWidget(d->movie, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    connect(d->movie, &KsAnimatedWidget::sigToExit, this, &KsZebCountDownWidget::sigToComplete);
}

KsZebCountDownWidget::~KsZebCountDownWidget()
{
    qDebug() << "KsZebCountDownWidget::~KsZebCountDownWidget";
}

KsAnimatedWidget *KsZebCountDownWidget::animatedWidget() const
{
    Q_D(const KsZebCountDownWidget);
    return d->movie;
}

void KsZebCountDownWidget::setMovieRect(const QRect &rect)
{
    Q_D(KsZebCountDownWidget);
    // The movie is resized before the window so its frames match the new size; invalidating the
    // layout makes it recompute the centred placement at the next layout pass.
    d->movie->resizeMovie(rect.size());
    setFixedSize(rect.size());
    setGeometry(rect);
    d->layout->invalidate();
}

void KsZebCountDownWidget::startMovie()
{
    Q_D(KsZebCountDownWidget);
    d->movie->startMovie();
}
