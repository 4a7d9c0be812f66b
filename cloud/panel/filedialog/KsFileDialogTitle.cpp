/*
 * Builds the dialog's title strip, with two labels for title and subtitle and a close button that
 * emits sgl_Close on a click or on Ctrl+W. A left press, the following moves and the release drag
 * m_dragTarget by how far the cursor moved from the press point. The target is the grandparent
 * widget when there is one.
 */
#include "KsFileDialogTitle.h"

#include "KsFileDialogStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using KsFileDialogStyle::integer;
using KsFileDialogStyle::px;

KsFileDialogTitle::KsFileDialogTitle(QWidget *parent, double scale)
    : QWidget(parent)
    , m_scale(scale)
{
    const double s = scale;
    // With no grandparent, the strip moves only itself.
    m_dragTarget = parent && parent->parentWidget() ? parent->parentWidget() : this;

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("title"));
    m_subTitleLabel = new QLabel(this);
    m_subTitleLabel->setObjectName(QStringLiteral("title"));
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("closeBtn"));
    m_closeButton->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setFixedSize(px(38, s), px(38, s));

    auto *row = new QHBoxLayout(this);
    row->setAlignment(Qt::AlignLeft);
    row->setContentsMargins(px(10, s), 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_titleLabel);
    row->addWidget(m_subTitleLabel);
    row->addStretch();
    row->addWidget(m_closeButton);

    // Both labels share the object name title, so this one rule styles them both. The font size is
    // truncated, so scale 1.5 gives 21.
    setStyleSheet(QStringLiteral("QLabel#title{font:%1px \"%2\";background:#FFFFFF;color:#333333;}")
                      .arg(integer(14, s), QApplication::font().family()));
    connect(m_closeButton, &QPushButton::clicked, this, &KsFileDialogTitle::sgl_Close);
}

void KsFileDialogTitle::setTitle(const QString &text)
{
    m_lastText = text;
    m_titleLabel->setText(text);
}

void KsFileDialogTitle::setSubTitle(const QString &text)
{
    m_lastText = text;
    m_subTitleLabel->setText(text);
}

void KsFileDialogTitle::dragTo(const QPoint &point)
{
    // The press point stays under the cursor: moving the target carries this widget with it, so
    // each move event measures again from the same press point.
    m_dragTarget->move(m_dragTarget->pos() + QPoint(point.x() - m_pressX, point.y() - m_pressY));
}

void KsFileDialogTitle::mousePressEvent(QMouseEvent *event)
{
    // Only the left button starts a drag; other buttons leave m_dragging as it was.
    if (event->button() != Qt::LeftButton)
        return;
    m_pressX = event->pos().x();
    m_pressY = event->pos().y();
    m_dragging = true;
}

void KsFileDialogTitle::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        dragTo(event->pos());
}

void KsFileDialogTitle::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging)
        dragTo(event->pos());
    m_dragging = false;
}
