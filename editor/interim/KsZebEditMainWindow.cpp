/*
 * A dark, styled top-level widget. restoreWindow brings it back from the minimised state and to
 * the front, and a close is accepted and relayed as sigCloseWindow.
 */
#include "KsZebEditMainWindow.h"

#include <QCloseEvent>
#include <QDebug>

KsZebEditMainWindow::KsZebEditMainWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("mainWindow");
    setStyleSheet("QWidget#mainWindow{ background-color: #171717;}");
    // Without this attribute a plain QWidget does not paint the background that the style sheet
    // sets.
    setAttribute(Qt::WA_StyledBackground);
    setWindowTitle("TavoZebEdit");
    setMinimumSize(640, 360);
}

void KsZebEditMainWindow::restoreWindow()
{
    qDebug() << "KsZebEditMainWindow::restoreWindow" << windowState();
    // Only the minimised bit is cleared, so a maximised or full-screen state is kept.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void KsZebEditMainWindow::closeEvent(QCloseEvent *event)
{
    // The window stays alive (only hidden); the owner shows the recorder again.
    event->accept();
    emit sigCloseWindow();
}
