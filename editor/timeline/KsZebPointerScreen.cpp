/*
 * Default screen access forwards to QCursor and to the primary screen. Without a primary screen,
 * the available width is 0.
 */
#include "KsZebPointerScreen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

QPoint KsZebPointerScreen::cursorPos() const
{
    return QCursor::pos();
}

void KsZebPointerScreen::setCursorPos(const QPoint &pos)
{
    QCursor::setPos(pos);
}

int KsZebPointerScreen::availableWidth() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : 0;
}
