/*
 * Draws a tile's loading overlay in one of two modes chosen by setProgress. One mode is a looping
 * animation shown in a centred label. The other is a percentage text in that label over a pie
 * painted behind it. The label is kept a fixed scaled square at the centre on every resize.
 */
#include "KsLoadingWidget.h"

#include "KsMaterialsImages.h"
#include "KsUiScale.h"

#include <QDebug>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

KsLoadingWidget::KsLoadingWidget(QWidget *parent)
    : QWidget(parent)
{
    initMaterialsImages();
    // Without this attribute a plain QWidget would not paint its style-sheet background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color:#333333;"));
    m_movie = new QMovie(QStringLiteral(":/img/images/video_material/video_loading.gif"), QByteArray(), this);
    m_movie->setScaledSize(QSize(uiScaled(32), uiScaled(32)));
    connect(m_movie, &QMovie::error, this,
        [](QImageReader::ImageReaderError code) { qWarning() << "QMovie error." << int(code); });
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(
        QStringLiteral("QLabel{background-color:transparent;font-size:%1px;color:#ffffff;}").arg(uiScaled(12)));
}

KsLoadingWidget::~KsLoadingWidget()
{
    qDebug() << "KsLoadingWidget::~KsLoadingWidget";
}

void KsLoadingWidget::setProgress(bool local, int progress)
{
    m_animated = local;
    if (local) {
        m_label->setMovie(m_movie);
        if (m_movie->state() != QMovie::Running)
            m_movie->start();
    } else {
        m_movie->stop();
        m_progress = progress;
        // Setting text replaces the movie in the label.
        m_label->setText(QStringLiteral("%1%").arg(progress));
    }
    update();
}

void KsLoadingWidget::stopMovie()
{
    m_movie->stop();
}

void KsLoadingWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int side = uiScaled(32);
    m_label->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
}

void KsLoadingWidget::paintEvent(QPaintEvent *event)
{
    if (!m_animated) {
        const QPointF c = QRectF(rect()).center();
        // The radius is half the diagonal, so the pie reaches every corner of the rectangle.
        const int r = int(std::hypot(c.x(), c.y()));
        const int sweep = m_progress * 360 / 100;
        QPainterPath path(c);
        // Angles count counter-clockwise from three o'clock. Starting at 90 minus the sweep and
        // sweeping forward ends the wedge at twelve, so it grows clockwise from the top. At 25%
        // the sweep is 90 and the start is 0, giving the quarter between twelve and three. At 100%
        // the start is 90 and the result is a full disc.
        path.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), (450 - sweep) % 360, sweep);
        path.closeSubpath();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path, QColor(QStringLiteral("#434343")));
    }
    QWidget::paintEvent(event);
}
