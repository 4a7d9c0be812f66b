/*
 * Implements the frame player. The constructor stacks a picture label over a hint label and lists
 * the folder's PNG files once, sorted by name ignoring case. startMovie rewinds and starts the
 * timer at the given interval. Each timeout shows the next picture scaled to the frame size, and
 * after the last one either rewinds or stops and emits sigToExit. resizeMovie fits the picture
 * into an area, capped at 300 scaled pixels wide, and shrinks the hint font with the area's
 * height.
 */
#include "KsAnimatedWidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

class KsAnimatedWidgetPrivate
{
public:
    KsAnimatedWidgetPrivate(
        KsAnimatedWidget *widget, const QString &dir, const QSize &size, int period, bool repeat, double s)
        : owner(widget)
        , scale(s)
        , loop(repeat)
        , folder(dir)
        , frameSize(size)
        , interval(period)
    { }

    KsAnimatedWidget *owner;
    double scale;
    bool loop;
    QString folder;
    QSize frameSize;
    int interval;
    QVBoxLayout *layout = nullptr;
    QLabel *picture = nullptr;
    QLabel *text = nullptr;
    QTimer timer;
    QFileInfoList frames;
    int index = 0;
};

KsAnimatedWidget::KsAnimatedWidget(const QRect &geometry, const QString &folder, const QSize &frameSize,
    const int &interval, const int &loop, const double &scale, QWidget *parent)
    : QWidget(parent)
    , d_ptr(new KsAnimatedWidgetPrivate(this, folder, frameSize, interval, loop != 0, scale))
{
    Q_D(KsAnimatedWidget);
    qDebug() << "KsAnimatedWidget::KsAnimatedWidget";
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    setGeometry(geometry);

    d->layout = new QVBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->picture = new QLabel(this);
    d->picture->setObjectName(QStringLiteral("pictureLabel"));
    d->picture->setFixedSize(frameSize);
    d->text = new QLabel(this);
    d->text->setObjectName(QStringLiteral("textLabel"));
    d->text->setStyleSheet(QStringLiteral("color:#EEEEEE;"));
    d->layout->addWidget(d->picture, 0, Qt::AlignHCenter);
    d->layout->addSpacing(int(40 * scale));
    d->layout->addWidget(d->text, 0, Qt::AlignHCenter);
    // The hint starts at 20 scaled pixels.
    setHintText(int(20 * scale));

    connect(&d->timer, &QTimer::timeout, this, &KsAnimatedWidget::onTimeOut);
    // The list is read once here, so files added to the folder later are never shown.
    d->frames = QDir(folder).entryInfoList(
        QStringList { QStringLiteral("*.png") }, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

KsAnimatedWidget::~KsAnimatedWidget()
{
    qDebug() << "KsAnimatedWidget::~KsAnimatedWidget";
}

QSize KsAnimatedWidget::frameSize() const
{
    Q_D(const KsAnimatedWidget);
    return d->frameSize;
}

int KsAnimatedWidget::frameCount() const
{
    Q_D(const KsAnimatedWidget);
    return d->frames.size();
}

bool KsAnimatedWidget::isRunning() const
{
    Q_D(const KsAnimatedWidget);
    return d->timer.isActive();
}

void KsAnimatedWidget::setHintText(int pixelSize)
{
    Q_D(KsAnimatedWidget);
    QFont font = d->text->font();
    // A pixel size below 1 is raised to 1.
    font.setPixelSize(std::max(1, pixelSize));
    d->text->setFont(font);
    // If the application has no stopShortCut property, the hint is the translated text alone.
    d->text->setText(QObject::tr("ID_ANIMATED_TEXT") + qApp->property("stopShortCut").toString());
}

void KsAnimatedWidget::startMovie()
{
    Q_D(KsAnimatedWidget);
    qDebug() << "KsAnimatedWidget::startMovie";
    // Starting again always rewinds to the first picture.
    d->index = 0;
    d->timer.start(d->interval);
}

void KsAnimatedWidget::onTimeOut()
{
    Q_D(KsAnimatedWidget);
    // An empty folder has nothing to show: the movie is over at once.
    if (d->frames.isEmpty()) {
        d->timer.stop();
        emit sigToExit();
        return;
    }
    // A picture that fails to load leaves the label empty for this period.
    QPixmap pixmap(d->frames.at(d->index).absoluteFilePath());
    if (!pixmap.isNull())
        pixmap = pixmap.scaled(d->frameSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    d->picture->setPixmap(pixmap);
    ++d->index;
    // After the last picture the index equals the count, so it must be rewound or the timer
    // stopped before the next tick reads past the end.
    if (d->index == d->frames.size()) {
        if (d->loop) {
            d->index = 0;
        } else {
            d->timer.stop();
            emit sigToExit();
        }
    }
}

void KsAnimatedWidget::resizeMovie(const QSize &area)
{
    Q_D(KsAnimatedWidget);
    const int full = int(300 * d->scale);
    QSize size = d->picture->size();
    // A 300 x 200 picture in a 600 x 600 area becomes 600 x 400; at scale 1 the cap then brings it
    // to 300 x 200.
    size.scale(area, Qt::KeepAspectRatio);
    if (size.width() > full)
        size.scale(QSize(full, full), Qt::KeepAspectRatio);
    d->frameSize = size;
    d->picture->setFixedSize(size);
    // The scale cancels, so the size is 20 times the area height over 300: a height of 150 gives
    // 10 pixels, capped at 20 scaled pixels.
    const int pixelSize = int(20 * d->scale * area.height() / (300 * d->scale));
    setHintText(std::min(pixelSize, int(20 * d->scale)));
}
