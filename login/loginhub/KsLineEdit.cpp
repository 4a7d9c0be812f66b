/*
 * A line edit that hides its hint while focused and restores it on focus loss when empty, with a
 * Caps Lock icon laid out inside its right edge. Focus by mouse or by program, and each Caps Lock
 * key press, report the state through sigCapsLockState followed by sigSetToastPos. Tab focus is
 * first sent round through slotRestFocus so it arrives as program focus. Losing focus hides the
 * icon and reports Caps Lock as off.
 */
#include "KsLineEdit.h"

#include "KsLoginUtils.h"
#include "KsLoginWidgetStyle.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

using namespace KsLoginWidgetStyle;

KsLineEdit::KsLineEdit(double scale, const QString &hintText, QWidget *parent)
    : QLineEdit(parent)
    , m_hintText(hintText)
    , m_scale(scale)
    , m_capsLockIcon(new QLabel(this))
{
    setContextMenuPolicy(Qt::NoContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    setPlaceholderText(m_hintText);

    const int iconSide = px(20, scale);
    m_capsLockIcon->setPixmap(QPixmap(imagePath(QStringLiteral("capsLock.png")))
                                  .scaled(iconSide, iconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_capsLockIcon->setFixedSize(iconSide, iconSide);
    m_capsLockIcon->setAlignment(Qt::AlignCenter);
    m_capsLockIcon->setStyleSheet(QStringLiteral("QLabel{border:0px;background-color:#ffffff;font-family:Microsoft "
                                                 "YaHei;font-size: %1px;color:#666666;}")
                                      .arg(decimal(14, scale)));
    m_capsLockIcon->hide();

    // This layout sits on the edit itself: the stretch pushes the icon to the right edge, with 8
    // scaled units of space after it.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(m_capsLockIcon);
    layout->addSpacing(px(8, scale));
    layout->setAlignment(Qt::AlignCenter);
}

void KsLineEdit::setCapsLockIconVisible(bool visible)
{
    m_capsLockIcon->setVisible(visible);
}

void KsLineEdit::reportCapsLock()
{
    // Both signals go out on every report, the state first and then the hint, which names the
    // reporting field.
    emit sigCapsLockState(isCapsLockOn());
    emit sigSetToastPos(m_hintText);
}

void KsLineEdit::slotRestFocus()
{
    deselect();
    // Moving focus away and then calling setFocus brings it back with OtherFocusReason, which
    // takes the mouse branch in focusInEvent.
    focusPreviousChild();
    setFocus(Qt::OtherFocusReason);
}

void KsLineEdit::focusInEvent(QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::OtherFocusReason:
        setPlaceholderText(QString());
        reportCapsLock();
        break;
    case Qt::TabFocusReason:
        // Tab focus would select the whole text; taking the focus back and forth right after
        // leaves the text unselected and reports once the field holds the focus again.
        QTimer::singleShot(0, this, &KsLineEdit::slotRestFocus);
        break;
    default:
        break;
    }
    QLineEdit::focusInEvent(event);
}

void KsLineEdit::focusOutEvent(QFocusEvent *event)
{
    m_capsLockIcon->hide();
    // The hint returns only for an empty field; typed text stays in place of the hint.
    if (text().isEmpty())
        setPlaceholderText(m_hintText);
    // Reports off on every focus loss, whatever the key's real state is.
    emit sigCapsLockState(false);
    QLineEdit::focusOutEvent(event);
}

void KsLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Reported before the base class handles the key. The base call still runs for every key,
    // including Caps Lock.
    if (event->key() == Qt::Key_CapsLock)
        reportCapsLock();
    QLineEdit::keyPressEvent(event);
}
