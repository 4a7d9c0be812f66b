/*
 * Shows the circular camera picture and lays two overlay pages over it: a tip page and an error
 * page, both children of the label and hidden at start. The show and hide methods switch between
 * the two pages, stopping the tip page's spinner before hiding it. The error page's try-again
 * signal and a left click on the label leave as this label's own signals.
 */
#include "KsFaceMaskLabel.h"

#include "KsErrAndTryAgainPage.h"
#include "KsMaskTipPage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

KsFaceMaskLabel::KsFaceMaskLabel(const QMap<QString, QVariant> &settings, QWidget *parent)
    : QLabel(parent)
    , m_tipPage(new KsMaskTipPage(settings, this))
    , m_errPage(new KsErrAndTryAgainPage(settings, this))
{
    // A missing or non-numeric scalefactor gives 0, which makes both pages 0 by 0. At 1.5, for
    // example, the side is 390 and the corner radius 195.
    const double scale = settings.value(QStringLiteral("scalefactor")).toString().toDouble();
    const int side = int(260 * scale);

    m_tipPage->setObjectName(QStringLiteral("MaskTipPage"));
    m_tipPage->setFixedSize(side, side);
    m_tipPage->initWidget(QJsonObject());
    m_tipPage->setStyleSheet(
        QStringLiteral("KsMaskTipPage#MaskTipPage{background-color:rgba(0,0,0,50);border-radius:%1px;}")
            .arg(int(130 * scale)));

    m_errPage->setObjectName(QStringLiteral("ErrAndTryAgainPage"));
    m_errPage->setFixedSize(side, side);
    m_errPage->initWidget(QJsonObject());
    m_errPage->setStyleSheet(QStringLiteral("QWidget#ErrAndTryAgainPage{background-color:transparent;}"));
    connect(m_errPage, &KsErrAndTryAgainPage::sigErrAndTryAgain, this, &KsFaceMaskLabel::sigErrAndTryAgain);

    m_tipPage->hide();
    m_errPage->hide();
    // Both pages share one centred column; hidden widgets take no room, so whichever page is shown
    // is centred alone.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_tipPage);
    layout->addWidget(m_errPage);
}

void KsFaceMaskLabel::showTip(const QString &type, const QString &text)
{
    m_tipPage->setTip(type, text);
    m_tipPage->show();
}

void KsFaceMaskLabel::showErrTip(const QString &type, const QString &text, const QString &buttonText)
{
    // Only these three types show the error page. Any other type returns at once and leaves both
    // pages as they were.
    if (type != QLatin1String("ID_OPERATOR_TIMEOUT") && type != QLatin1String("ID_OPERATOR_REGFACE")
        && type != QLatin1String("ID_FACELOGIN_NETERROR"))
        return;
    m_tipPage->stopSpinner();
    m_tipPage->hide();
    m_errPage->hide();
    m_errPage->show();
    m_errPage->setContent(type, text, buttonText);
}

void KsFaceMaskLabel::hideTips()
{
    m_tipPage->stopSpinner();
    m_tipPage->hide();
    m_errPage->hide();
}

void KsFaceMaskLabel::hideErrPage()
{
    m_errPage->hide();
}

void KsFaceMaskLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sigIconCliceked();
    QLabel::mouseReleaseEvent(event);
}

void KsFaceMaskLabel::paintEvent(QPaintEvent *event)
{
    // With a pixmap, the pixmap is stretched over the whole label but clipped to a circle whose
    // diameter is the shorter side, drawn at the top left. A 260 by 260 label therefore shows a
    // full disc, and the stylesheet border is not drawn.
    const QPixmap current = pixmap(Qt::ReturnByValue);
    if (current.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const int side = qMin(width(), height());
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(circle);
    painter.drawPixmap(rect(), current);
}
