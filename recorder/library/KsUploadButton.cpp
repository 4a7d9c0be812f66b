/*
 * Gives the operation bar's upload button two looks, switched by setIdle: an idle picture set with
 * hover, pressed and disabled states, and an uploading picture set over which paintEvent draws a
 * grey ring and a coloured arc for the progress. setIdle also re-centres the ring's square on the
 * button and sets the progress back to zero, so it has to run after the button has its final size
 * and before any setProgress call.
 */
#include "KsUploadButton.h"

#include "KsWidgetHelpers.h"

#include <QPainter>
#include <QPen>

namespace {

QString idleStyle()
{
    return QStringLiteral("KsUploadButton#pbUpload{border-image:url(:/images/file_av_login/clound.png);}"
                          "KsUploadButton#pbUpload:hover{border-image:url(:/images/file_av_login/clound_hover.png);}"
                          "KsUploadButton#pbUpload:pressed{border-image:url(:/images/file_av_login/clound_press.png);}"
                          "KsUploadButton#pbUpload:disabled{border-image:url(:/images/file_av_login/"
                          "clound_disable.png);}");
}

QString uploadingStyle()
{
    return QStringLiteral(
        "KsUploadButton#pbUpload{border-image:url(:/images/file_av_login/file_upload.png);}"
        "KsUploadButton#pbUpload:hover{border-image:url(:/images/file_av_login/file_upload_hover_active.png);}"
        "KsUploadButton#pbUpload:pressed{border-image:url(:/images/file_av_login/file_upload_cancel.png);}");
}

} // namespace

KsUploadButton::KsUploadButton(QWidget *parent)
    : QPushButton(parent)
{ }

void KsUploadButton::setIdle(bool idle)
{
    setStyleSheet(idle ? idleStyle() : uploadingStyle());
    // The ring is an 18-pixel square times the app scale, centred on the button's rect as it is
    // now; a later resize does not move it until setIdle runs again.
    const int side = KsWidgetHelpers::scaled(18, KsWidgetHelpers::appScaleFactor());
    QRect square(0, 0, side, side);
    square.moveCenter(rect().center());
    m_arcRect = square;
    m_idle = idle;
    m_progress = 0;
    update();
}

void KsUploadButton::setProgress(int percent)
{
    m_progress = percent;
    update();
}

void KsUploadButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    // The idle look is only the style sheet picture, with no ring.
    if (m_idle)
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPen pen(QColor(151, 151, 151));
    pen.setWidthF(2 * KsWidgetHelpers::appScaleFactor());
    painter.setPen(pen);
    painter.drawEllipse(m_arcRect);
    pen.setColor(QColor(127, 221, 240));
    painter.setPen(pen);
    // Qt counts angles in 1/16 degree, counter-clockwise: a negative span runs clockwise.
    const int span = -int(qBound(0, m_progress, 100) * 360 * 16 / 100);
    // Drawing starts at 90 * 16, twelve o'clock; for example a progress of 25 gives a span of -(25
    // * 360 * 16 / 100) = -1440, a quarter turn clockwise to three o'clock, and values outside
    // 0..100 are clamped first.
    painter.drawArc(m_arcRect, 90 * 16, span);
}
