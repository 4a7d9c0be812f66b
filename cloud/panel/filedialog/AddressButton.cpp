/*
 * One clickable path-bar segment: a text label and an arrow picture in a row, sized by the scale
 * given at construction. Hovering rewrites the label's style sheet and swaps the arrow picture. A
 * press emits the place id, path and net id last stored by setSegment.
 */
#include "AddressButton.h"

#include "KsFileDialogStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

using KsFileDialogStyle::integer;
using KsFileDialogStyle::px;

AddressButton::AddressButton(QWidget *parent, double scale)
    : QWidget(parent)
    , m_scale(scale)
{
    setMouseTracking(true);
    m_textLabel = new QLabel(this);
    m_arrowLabel = new QLabel(this);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(px(4, scale));
    layout->setContentsMargins(0, 0, px(6, scale), 0);
    layout->addWidget(m_textLabel);
    layout->addWidget(m_arrowLabel);
    // Starts in the non-hovered look, so both labels have a style and a picture before the first
    // enter event.
    setHovered(false);
}

void AddressButton::setSegment(const QString &placeId, const QString &path, const QString &netId)
{
    m_placeId = placeId;
    m_path = path;
    m_netId = netId;
}

void AddressButton::setText(const QString &text)
{
    m_textLabel->setText(text);
}

QString AddressButton::text() const
{
    return m_textLabel->text();
}

void AddressButton::setHovered(bool hovered)
{
    const double s = m_scale;
    // The whole style sheet is rebuilt on each change, with the font size from integer(12, s) and
    // the family taken from the application font.
    m_textLabel->setStyleSheet(QStringLiteral("QLabel{font:%1px \"%2\";background:transparent;border:none;color:%3;}")
                                   .arg(integer(12, s), QApplication::font().family(),
                                        hovered ? QStringLiteral("rgb(0, 178, 102)") : QStringLiteral("#333333")));
    const QString picture = hovered ? QStringLiteral(":/rc/icon/arrow_hover.png") : QStringLiteral(":/rc/icon/arrow.png");
    // The arrow is forced to 7 by 12 logical pixels times the scale, ignoring the picture's own
    // aspect ratio.
    m_arrowLabel->setPixmap(QPixmap(picture).scaled(px(7, s), px(12, s), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void AddressButton::enterEvent(QEvent *)
{
    setHovered(true);
}

void AddressButton::leaveEvent(QEvent *)
{
    setHovered(false);
}

void AddressButton::mousePressEvent(QMouseEvent *)
{
    // Emits whatever setSegment stored; the strings are empty if it was never called.
    emit sgl_ChangePath(m_placeId, m_path, m_netId);
}
