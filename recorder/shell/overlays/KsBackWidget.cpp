/*
 * Implements the camera decoration. A checkable button, 40 scaled pixels square, is pushed by
 * stretches into the bottom-right corner with 16-pixel scaled margins. The paint draws a dashed
 * red border and fills the region that ksCornerMarks returns for the widget's rectangle.
 */
#include "KsBackWidget.h"

#include "KsCameraWidget.h"
#include "KsCornerMarks.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

KsBackWidget::KsBackWidget(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_camera(qobject_cast<KsCameraWidget *>(parent))
{
    m_fullBtn = new QPushButton(this);
    m_fullBtn->setObjectName(QStringLiteral("fullbtn"));
    m_fullBtn->setFixedSize(int(40 * scale), int(40 * scale));
    m_fullBtn->setCheckable(true);
    m_fullBtn->setStyleSheet(QStringLiteral("border-image:url(:/img/images/main_widget/camera_full_screen.png);"));
    connect(m_fullBtn, &QPushButton::clicked, this, &KsBackWidget::slotOnBtnClicked);

    auto *column = new QVBoxLayout(this);
    // The bottom margin and the row's right margin together keep the button 16 scaled pixels from
    // both edges.
    column->setContentsMargins(0, 0, 0, int(16 * scale));
    column->addStretch();
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, int(16 * scale), 0);
    row->addStretch();
    row->addWidget(m_fullBtn);
    column->addLayout(row);
}

void KsBackWidget::slotOnBtnClicked()
{
    // The button never gets clicks of its own: the camera window handles it by position.
}

void KsBackWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.save();
    QPen pen(Qt::red);
    pen.setStyle(Qt::DashLine);
    pen.setWidth(int(2 * m_scale));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Inset by one pixel on every side so the border's centre line falls inside the widget.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
    QPainterPath marks;
    marks.addRegion(ksCornerMarks(rect(), m_scale));
    painter.setPen(Qt::NoPen);
    // The corner marks are filled with no outline, over the border.
    painter.fillPath(marks, QColor(QStringLiteral("#f8403d")));
    painter.restore();
    QWidget::paintEvent(event);
}
