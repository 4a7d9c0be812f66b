/*
 * Push button that paints only a picture picked from its base name by state, with no frame or text
 * of its own. Mouse events set the state and repaint, and the release emits clicked itself.
 */
#include "KsPushButton.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {
enum State { Normal = 0, Hovered = 1, Pressed = 2 };

// Loads the picture to test it, so each call reads the file afresh.
bool pictureExists(const QString &name)
{
    return !name.isEmpty() && !QPixmap(name).isNull();
}
} // namespace

KsPushButton::KsPushButton(QWidget *parent, double scale)
    : QPushButton(parent)
    , m_scale(scale)
{
}

void KsPushButton::setIconPath(const QString &base)
{
    m_base = base;
    update();
}

QString KsPushButton::currentPicture() const
{
    if (m_base.isEmpty())
        return QString();
    // A disabled button uses B_disabled when that file loads, otherwise the plain base picture.
    if (!isEnabled()) {
        const QString disabled = m_base + QStringLiteral("_disabled");
        return pictureExists(disabled) ? disabled : m_base;
    }
    // The hover name is returned unchecked; if it does not load, paintEvent draws nothing.
    if (m_state == Hovered)
        return m_base + QStringLiteral("_hover");
    // Pressed falls back to hover: with base "close" and no "close_pressed", "close_hover" is
    // drawn.
    if (m_state == Pressed) {
        const QString pressed = m_base + QStringLiteral("_pressed");
        return pictureExists(pressed) ? pressed : m_base + QStringLiteral("_hover");
    }
    return m_base;
}

void KsPushButton::mousePressEvent(QMouseEvent *event)
{
    // Reacts only when the left button is the one held; the base handler is never called, so
    // QPushButton's own press and click logic does not run.
    if (event->buttons() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_state = Pressed;
    update();
}

void KsPushButton::mouseReleaseEvent(QMouseEvent *)
{
    // A release without a press seen here, such as one after a right click, emits nothing.
    if (!m_pressed)
        return;
    m_pressed = false;
    m_state = Hovered;
    update();
    // Emitted on any release after a press, wherever the cursor is by then.
    emit clicked(false);
}

void KsPushButton::enterEvent(QEvent *)
{
    m_state = Hovered;
    update();
}

void KsPushButton::leaveEvent(QEvent *)
{
    m_state = Normal;
    update();
}

void KsPushButton::paintEvent(QPaintEvent *)
{
    const QPixmap picture(currentPicture());
    // With no picture the button stays blank, since the base painter is not called.
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), picture.scaled(width(), height(), Qt::KeepAspectRatio, Qt::FastTransformation));
}

void KsPushButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // On a language change each child push button gets its text again from its "ID" property,
    // elided to fit its width less 2 pixels.
    const QList<QPushButton *> children = findChildren<QPushButton *>();
    for (QPushButton *child : children) {
        const QByteArray key = child->property("ID").toString().toLatin1();
        const QString text = tr(key.constData());
        child->setText(child->fontMetrics().elidedText(text, Qt::ElideRight, child->width() - 2));
    }
}
