/*
 * A drive-bar entry that paints its own background, icon and caption. Its enabled and selected
 * flags decide whether hover changes the background. A press selects the button and emits a
 * pointer to it; deselection happens only through setSelected from outside. Lengths are kept
 * unscaled and multiplied by the scale at paint time.
 */
#include "DriveButton.h"

#include "KsFileDialogStyle.h"

#include <QPainter>

using KsFileDialogStyle::px;

DriveButton::DriveButton(QWidget *parent, double scale)
    : QWidget(parent)
    , m_scale(scale)
{
    // Registers the pointer type by name, so sgl_Pressed(DriveButton*) can be carried by queued or
    // string-based connections.
    qRegisterMetaType<DriveButton *>("DriveButton*");
}

// Function-local statics, built once and returned by reference.
const QColor &DriveButton::normalColor()
{
    static const QColor colour(0xFF, 0xFF, 0xFF);
    return colour;
}

const QColor &DriveButton::hoverColor()
{
    static const QColor colour(0xE6, 0xF7, 0xF0);
    return colour;
}

const QColor &DriveButton::selectedColor()
{
    static const QColor colour(0xCC, 0xEF, 0xE0);
    return colour;
}

void DriveButton::setPlace(const QString &placeId, const QString &text, const QPixmap &icon,
                           const QString &cloudFolderId)
{
    m_placeId = placeId;
    m_text = text;
    m_icon = icon;
    m_cloudFolderId = cloudFolderId;
    update();
}

void DriveButton::setButtonEnabled(bool on)
{
    m_enabled = on;
    if (on) {
        m_textColor = QColor(0x33, 0x33, 0x33);
    } else {
        // Disabling replaces the icon with the disabled picture; enabling again resets only the
        // text colour, and the icon stays until setPlace gives a new one.
        m_icon = QPixmap(QStringLiteral(":/rc/icon/ID_NET_Disable.png"));
        m_textColor = QColor(204, 204, 204);
    }
    update();
}

void DriveButton::setSelected(bool selected, const QColor &background)
{
    m_selected = selected;
    m_background = background;
    update();
}

void DriveButton::paintEvent(QPaintEvent *event)
{
    const double s = m_scale;
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background);
    painter.drawRect(rect());

    const int iconEdge = px(m_iconSize, s);
    if (!m_icon.isNull()) {
        // The icon is centred vertically: at scale 1 and height 40, a 16 by 16 square at x 20, y
        // 40/2 - 8 = 12.
        painter.drawPixmap(QRect(px(m_leftMargin, s), height() / 2 - px(m_iconSize / 2, s), iconEdge, iconEdge),
                           m_icon.scaled(iconEdge, iconEdge, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }

    QFont font;
    font.setPixelSize(px(12, s));
    painter.setFont(font);
    painter.setPen(m_textColor);
    // The text starts after margin, icon and gap: 20 + 16 + 10 = 46 px at scale 1, and gets the
    // rest of the width.
    const int textLeft = px(m_iconSize + m_gap + m_leftMargin, s);
    painter.drawText(QRect(textLeft, 0, width() - textLeft, height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    painter.end();
    QWidget::paintEvent(event);
}

void DriveButton::enterEvent(QEvent *)
{
    // A selected or disabled button keeps its background under the mouse.
    if (m_enabled && !m_selected) {
        m_background = hoverColor();
        update();
    }
}

void DriveButton::leaveEvent(QEvent *)
{
    if (m_enabled && !m_selected) {
        m_background = normalColor();
        update();
    }
}

void DriveButton::mousePressEvent(QMouseEvent *)
{
    if (!m_enabled)
        return;
    // Marked selected before emitting, so receivers already see isSelected() true and the selected
    // colour.
    m_selected = true;
    m_background = selectedColor();
    emit sgl_Pressed(this);
    update();
}

// Empty on purpose, so a release does nothing beyond the press.
void DriveButton::mouseReleaseEvent(QMouseEvent *)
{
}
